// Channels: a main line with companion lines parallel to it.
// - By a third anchor: Parallel_Line (a full line through two anchors and its parallel through
//   the third) and PriceRoute_Line (also the mirror of that parallel on the other side). The
//   third anchor is placed by a click after the press, drag and release of the first two; the
//   parallel follows the pointer in between.
// - Regression tools: LinearRecusive fits a least-squares line to the closes of the bars
//   between its ends; its two anchors are the ends of the fitted line (the centres of the
//   first and last bar), refitted whenever it is placed, edited or moved. LinearRecusiveBelt
//   adds parallels through the highest high and the lowest low of those bars, RecusivePath
//   continues its three lines dashed beyond their end, StandardDiffPath adds lines one
//   population standard deviation of the highs above and of the lows below.
// - Ray channels: AscendPath (a ray through two anchors and its parallel through the highest
//   high between them) and DescendPath (through the lowest low).
// They keep the two-point lines' protocol (two_point_lines.h) but where stated here, ask the
// chart for bars through barsBetweenSignal, and work in float pixels; companion lines are
// derived from the bars the chart draws at each paint and never stored. A regression or ray
// channel never starts or moves past the last drawn bar. Message thread only.
#pragma once

#include <optional>
#include <vector>

#include "drawing/two_point_lines.h"

namespace channel_geometry {
// y = a + b x through the closes, x being the bars' centres and the x mean the middle of the
// range; none with fewer than two bars or without horizontal spread.
struct Fit {
    float a = 0, b = 0;
};
std::optional<Fit> fitCloses(const std::vector<CandleRecord>& bars);
// The line moved vertically so that it passes through the point (none for a vertical line).
std::optional<juce::Line<float>> shiftedThrough(const juce::Line<float>& line, juce::Point<float> point);
}  // namespace channel_geometry

class Parallel_Line : public Straight_Line {
public:
    Parallel_Line();
    void mouseMove(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    // At most the tolerance from the main line, or less than it from the parallel.
    bool hitTestLine(juce::Point<float> point) override;
    const juce::Line<float>& getParallelLine() const { return parallelLine; }

protected:
    // The companions of the anchor segment through the third anchor, before extension.
    virtual void deriveCompanions(const juce::Line<float>& segment, juce::Point<float> third);
    virtual void strokeCompanions(juce::Graphics& g);

    juce::Line<float> parallelLine{-1.0f, -1.0f, -1.0f, -1.0f};
};

class PriceRoute_Line : public Parallel_Line {
public:
    PriceRoute_Line();
    void mouseMove(const juce::MouseEvent&) override;
    bool hitTestLine(juce::Point<float> point) override;
    const juce::Line<float>& getMirrorLine() const { return mirrorLine; }

protected:
    void deriveCompanions(const juce::Line<float>& segment, juce::Point<float> third) override;
    void strokeCompanions(juce::Graphics& g) override;

private:
    juce::Line<float> mirrorLine{-1.0f, -1.0f, -1.0f, -1.0f};
};

class LinearRecusive : public Segment_Line {
public:
    LinearRecusive();
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

    juce::Point<float> getRegressionStart() const { return regressionStart; }
    juce::Point<float> getRegressionEnd() const { return regressionEnd; }

protected:
    // The companion lines, after the regression line is painted.
    virtual void paintCompanions(juce::Graphics&) {}

    std::vector<CandleRecord> bars;

private:
    // The fitted line over bars, from the first bar's centre to the last's, on the side the
    // ends were.
    void fit();
    void refit();
    // Replaces the anchors by the fitted ends; false before there are any.
    bool commit();

    juce::Point<float> regressionStart{-FLT_MAX, -FLT_MAX}, regressionEnd{-FLT_MAX, -FLT_MAX};
};

class LinearRecusiveBelt : public LinearRecusive {
public:
    LinearRecusiveBelt();
    const juce::Line<float>& getUpperBandLine() const { return upperBandLine; }
    const juce::Line<float>& getLowerBandLine() const { return lowerBandLine; }
    bool showsBand() const { return hasBand; }

protected:
    bool hoverHit(juce::Point<float> p) override;
    void paintCompanions(juce::Graphics& g) override;

    // False when no bar lies between the ends: no band is drawn.
    bool hasBand = false;
    juce::Line<float> upperBandLine, lowerBandLine;
};

class RecusivePath : public LinearRecusiveBelt {
public:
    RecusivePath();

protected:
    bool hoverHit(juce::Point<float> p) override;
    void paintCompanions(juce::Graphics& g) override;

private:
    std::vector<juce::Line<float>> dashedLines;
};

class StandardDiffPath : public LinearRecusive {
public:
    StandardDiffPath();
    float getHighDeviation() const { return highDeviation; }
    float getLowDeviation() const { return lowDeviation; }

protected:
    bool hoverHit(juce::Point<float> p) override;
    void paintCompanions(juce::Graphics& g) override;

private:
    bool hasBand = false;
    juce::Line<float> upperBandLine, lowerBandLine;
    float highDeviation = 0, lowDeviation = 0;
};

class AscendPath : public Ray_Line {
public:
    AscendPath();
    void mouseDrag(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    bool hitTestLine(juce::Point<float> point) override;

    // The base line moved to pass through the highest high of the bars between its ends;
    // (0, 0)-(0, 0) with fewer than two bars.
    virtual juce::Line<float> computeChannelLine(juce::Line<float> base);
    const juce::Line<float>& getChannelLine() const { return channelLine; }

protected:
    // The base line moved through the highest high (or the lowest low) of the bars between its
    // ends.
    juce::Line<float> channelThrough(const juce::Line<float>& base, bool highest);

    std::vector<CandleRecord> bars;
    juce::Line<float> channelLine;

private:
    void deriveLines(juce::Point<float> start, juce::Point<float> end);
};

class DescendPath : public AscendPath {
public:
    DescendPath();
    // Through the lowest low.
    juce::Line<float> computeChannelLine(juce::Line<float> base) override;
};
