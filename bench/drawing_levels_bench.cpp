// The marks and notes, level tools and measuring rulers over a chart pane of 1200 x 600: 200
// objects of the eleven tools in turn, labels and texts included, each beside its bare reference
// in the same run:
// - repainting the pane through the line manager, beside bare JUCE drawing the same lines
//   (solid or dashed as drawn), paths and texts, in the same colours and fonts, into the same
//   image;
// - one mouse move through the manager that meets no object (every object is asked), beside a
//   tight loop of point-to-segment distances over the same segments in plain arrays.
#include <cmath>
#include <vector>

#include "drawing_bench_support.h"
#include "drawing/mark_tools.h"
#include "drawing/ruler_tools.h"

namespace {

constexpr int paneWidth = 1200;
constexpr int paneHeight = 600;
constexpr int objectCount = 200;
constexpr float barStep = 10.0f;
constexpr std::int64_t day = 86400;
const int tools[] = {17, 18, 19, 20, 21, 23, 25, 26, 34, 35, 36};

// A chart of bars 10 pixels apart from x = 0, one a day, prices linear at 15 pixels a unit from
// 0 at the bottom: every price the objects reach lies below y = 150.
float xOf(std::int64_t time, int offset) { return 5.0f + barStep * static_cast<float>(time / day + offset); }
float yOf(double price) { return static_cast<float>(paneHeight - price * 15.0); }

void connectChart(CLine_Manager& manager) {
    manager.positionSignal.connect([](KeyPoint* k) { k->position = {xOf(k->Time, k->Offset), yOf(k->Price)}; });
    manager.resolveSignal.connect([](KeyPoint* k, bool) {
        const auto slot = static_cast<std::int64_t>(std::floor(k->position.x / barStep));
        k->Time = slot * day;
        k->Offset = 0;
        k->Price = (paneHeight - k->position.y) / 15.0;
        k->position = {xOf(k->Time, 0), yOf(k->Price)};
    });
    manager.barMetricsSignal.connect([](float& step, float& gap) {
        step = barStep;
        gap = 2.0f;
    });
}

// What one object paints, in order, as bare JUCE calls.
struct Op {
    enum Kind { solid, dashed, text, fill, stroke };
    Kind kind = solid;
    juce::Colour colour;
    float thick = 1;
    juce::Line<float> line;
    juce::Rectangle<float> box;
    juce::String label;
    juce::Justification justification = juce::Justification::centredLeft;
    juce::Path path;
    juce::Font font;
    // A solid line's pattern: 2 dash-dot, 3 dotted, else solid.
    int mode = 1;
    // Whether a text too wide for its box ends in an ellipsis.
    bool ellipsis = true;

    static Op stroked(Kind kind, juce::Colour colour, float thick, juce::Line<float> line, int mode) {
        Op op;
        op.kind = kind;
        op.colour = colour;
        op.thick = thick;
        op.line = line;
        op.mode = mode;
        return op;
    }
    static Op written(juce::Colour colour, juce::Rectangle<float> box, const juce::String& label,
                      juce::Justification justification, const juce::Font& font, bool ellipsis = true) {
        Op op;
        op.ellipsis = ellipsis;
        op.kind = text;
        op.colour = colour;
        op.box = box;
        op.label = label;
        op.justification = justification;
        op.font = font;
        return op;
    }
    static Op outlined(Kind kind, juce::Colour colour, float thick, const juce::Path& path) {
        Op op;
        op.kind = kind;
        op.colour = colour;
        op.thick = thick;
        op.path = path;
        return op;
    }
};

juce::Rectangle<float> labelBox(float x, float y) { return {x, y, 100.0f, 18.0f}; }

// The guide lines of a level or ruler object as its paint draws them.
void guideOps(const GuideLineTool& tool, std::vector<Op>& ops) {
    const auto& d = tool.getLineData();
    const int id = d.Id;
    const std::size_t solidCount = id == 17 ? tool.getGuideLines().size() : (id == 19 || id == 26) ? 1 : 2;
    // The guide labels the tool shows: a label that would overlap one shown before it is left out.
    const auto shown = tool.shownGuideLabels(d.font);
    for (std::size_t i = 0; i < tool.getGuideLines().size(); ++i) {
        const auto& guide = tool.getGuideLines()[i];
        ops.push_back(Op::stroked(i < solidCount ? Op::solid : Op::dashed, d.Color, d.Thick, guide.line, d.LineMode));
        if (id == 23 || id == 26)
            continue;
        for (const auto& label : shown)
            if (label.guide == i)
                ops.push_back(Op::written(d.Color, label.box, guide.label, juce::Justification::centredLeft, d.font,
                                          false));
    }
    if (auto* range = dynamic_cast<const RangeRuler*>(&tool)) {
        const auto& connector = tool.getGuideLines()[2].line;
        ops.push_back(Op::written(d.Color, labelBox(connector.getStartX(), connector.getStartY()), range->amountText(),
                                  juce::Justification::centredLeft, d.font));
        ops.push_back(Op::written(d.Color, labelBox(connector.getEndX(), connector.getEndY() - 18.0f),
                                  range->percentText(), juce::Justification::centredLeft, d.font));
    }
    if (auto* wave = dynamic_cast<const WaveRuler_Line*>(&tool))
        for (std::size_t i = 0; i < d.KeyPoints.size(); ++i) {
            const auto at = d.KeyPoints[i]->position;
            ops.push_back(Op::written(d.Color, labelBox(at.x - 110.0f, at.y - 3.0f), wave->anchorText(i),
                                      juce::Justification::centredRight, d.font));
        }
}

void noteOps(const TextDescription& note, std::vector<Op>& ops) {
    const auto& d = note.getLineData();
    ops.push_back(Op::outlined(Op::fill, d.backgroundColor, 0, note.getCalloutPath()));
    ops.push_back(Op::outlined(Op::stroke, d.Color, d.Thick, note.getCalloutPath()));
    auto area = note.getTextArea().reduced(5.0f);
    for (const auto& line : note.getTextLines())
        ops.push_back(Op::written(d.Color, area.removeFromTop(d.font.getHeight() * 1.1f), line,
                                  juce::Justification::centredLeft, d.font));
}

// The outline edges of a closed path, as segments.
void pathSegments(const juce::Path& path, std::vector<juce::Line<float>>& out) {
    juce::Point<float> start, last;
    for (juce::Path::Iterator i(path); i.next();) {
        const juce::Point<float> p(i.x1, i.y1);
        if (i.elementType == juce::Path::Iterator::startNewSubPath) {
            start = last = p;
        } else if (i.elementType == juce::Path::Iterator::lineTo) {
            out.emplace_back(last, p);
            last = p;
        } else if (i.elementType == juce::Path::Iterator::closePath) {
            out.emplace_back(last, start);
        }
    }
}

struct Pane : drawing_bench::ManagedPane {
    Pane() : ManagedPane(paneWidth, paneHeight) {
        connectChart(*manager);
        juce::Random random(42);
        for (int i = 0; i < objectCount; ++i) {
            const int id = tools[i % std::size(tools)];
            auto line = manager->createLine(id);
            auto& d = line->getLineData();
            d.LineMode = 1 + (i / 11) % 3;
            const int anchors = id == 21 ? 11 : line->getKeyPointCount();
            const auto firstBar = random.nextInt(100);
            for (int k = 0; k < anchors; ++k) {
                auto point = std::make_unique<KeyPoint>();
                point->Time = (firstBar + (id == 18 || id == 21 ? 0 : 5 * k)) * day;
                point->Price = 9.0 + 2.0 * random.nextDouble();
                d.KeyPoints.push_back(std::move(point));
            }
            if (auto* note = dynamic_cast<TextDescription*>(line.get()))
                note->layoutText(juce::String::fromUTF8(i % 2 == 0 ? "突破前高" : "回踩\n支撑"));
        }
        // Every object finished and shown, as after loading a security.
        manager->refreshLines();
        manager->updateLines();
        // One paint derives every object's figure.
        repaint();
        for (const auto& line : manager->getLines()) {
            if (auto* tool = dynamic_cast<GuideLineTool*>(line.get())) {
                guideOps(*tool, ops);
                for (const auto& guide : tool->getGuideLines())
                    segments.push_back(guide.line);
            } else if (auto* note = dynamic_cast<TextDescription*>(line.get())) {
                noteOps(*note, ops);
                pathSegments(note->getCalloutPath(), segments);
            } else if (auto* mark = dynamic_cast<SignRise*>(line.get())) {
                const auto colour = dynamic_cast<SignFall*>(mark) != nullptr ? juce::Colours::green : line->getLineData().Color;
                ops.push_back(Op::outlined(Op::fill, colour, 0, mark->getMarkPath()));
                pathSegments(mark->getMarkPath(), segments);
            }
        }
    }
    std::vector<Op> ops;
    std::vector<juce::Line<float>> segments;
};

Pane& pane() {
    static Pane p;
    return p;
}

void BM_RepaintLevelsThroughManager(benchmark::State& state) {
    auto& p = pane();
    for (auto _ : state)
        p.repaint();
    state.counters["ops"] = static_cast<double>(pane().ops.size());
}
BENCHMARK(BM_RepaintLevelsThroughManager)->Unit(benchmark::kMicrosecond);

void BM_RepaintLevelsBareJuce(benchmark::State& state) {
    auto& p = pane();
    for (auto _ : state) {
        p.image.clear(p.image.getBounds());
        juce::Graphics g(p.image);
        for (const auto& op : p.ops) {
            g.setColour(op.colour);
            switch (op.kind) {
                case Op::solid:
                    drawing_bench::strokeBare(g, op.line, op.mode, op.thick);
                    break;
                case Op::dashed:
                    drawing_bench::strokeBare(g, op.line, drawing_bench::dottedMode, op.thick);
                    break;
                case Op::text:
                    g.setFont(op.font);
                    g.drawText(op.label, op.box, op.justification, op.ellipsis);
                    break;
                case Op::fill:
                    g.fillPath(op.path);
                    break;
                case Op::stroke:
                    g.strokePath(op.path, juce::PathStrokeType(op.thick));
                    break;
            }
        }
    }
}
BENCHMARK(BM_RepaintLevelsBareJuce)->Unit(benchmark::kMicrosecond);

// A pointer in the top band, which no object reaches.
const juce::Point<float> pointer(600, 20);

void BM_HitTestMoveLevelsThroughManager(benchmark::State& state) {
    pane().benchmarkMove(state, pointer);
}
BENCHMARK(BM_HitTestMoveLevelsThroughManager)->Unit(benchmark::kNanosecond);

void BM_HitTestLevelsBareDistances(benchmark::State& state) {
    drawing_bench::Segments segments;
    for (const auto& l : pane().segments)
        segments.add(l);
    drawing_bench::benchmarkBareDistances(state, segments, pointer);
}
BENCHMARK(BM_HitTestLevelsBareDistances)->Unit(benchmark::kNanosecond);

}  // namespace
