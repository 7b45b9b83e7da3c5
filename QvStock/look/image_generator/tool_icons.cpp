#include "tool_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "glyphs.h"

namespace {

constexpr float kPi = juce::MathConstants<float>::pi;

struct Pens {
    Sketch& s;
    juce::Colour ink;
    juce::Colour rise;
    juce::Colour fall;

    void dot(float x, float y) { s.fillEllipse(x, y, 1.7f, 1.7f); }
    void thin() { s.width(1.0f); }
    void normal() { s.width(1.5f); }
};

using ToolIcon = std::function<void(Pens&)>;

void zigzag(Pens& d, std::initializer_list<float> xy) {
    d.s.poly(xy);
    const float* v = xy.begin();
    for (size_t i = 0; i < xy.size() / 2; ++i) d.dot(v[2 * i], v[2 * i + 1]);
}

// Horizontal levels of a golden-section family, top to bottom.
void levels(Pens& d, std::initializer_list<float> ys, float x1 = 3.5f, float x2 = 20.5f) {
    d.thin();
    for (float y : ys) d.s.line(x1, y, x2, y);
    d.normal();
}

void verticals(Pens& d, std::initializer_list<float> xs, float y1 = 4.5f, float y2 = 19.5f) {
    d.thin();
    for (float x : xs) d.s.line(x, y1, x, y2);
    d.normal();
}

// The icons by image index, in strip order.
const std::vector<ToolIcon>& toolIcons() {
    static const std::vector<ToolIcon> icons = {
        // 0 直线: a line that runs on past both of its points.
        [](Pens& d) { d.s.line(2.5f, 20.5f, 21.5f, 3.5f); d.dot(7.5f, 16.0f); d.dot(16.5f, 8.0f); },
        // 1 线段: a segment between two points.
        [](Pens& d) { d.s.line(5.0f, 18.0f, 19.0f, 6.0f); d.dot(5.0f, 18.0f); d.dot(19.0f, 6.0f); },
        // 2 箭头
        [](Pens& d) { d.s.line(4.0f, 19.0f, 19.0f, 5.0f); d.s.fillPoly({20.5f, 3.5f, 18.8f, 10.0f, 14.0f, 5.5f}); },
        // 3 射线: from a point on to the edge.
        [](Pens& d) { d.s.line(5.0f, 18.0f, 21.5f, 4.0f); d.dot(5.0f, 18.0f); d.dot(12.0f, 12.0f); },
        // 4 水平线
        [](Pens& d) { d.s.line(2.5f, 12.0f, 21.5f, 12.0f); d.dot(12.0f, 12.0f); },
        // 5 垂直线
        [](Pens& d) { d.s.line(12.0f, 2.5f, 12.0f, 21.5f); d.dot(12.0f, 12.0f); },
        // 6 线性回归带: a fitted line in a shaded band.
        [](Pens& d) {
            d.s.colour(d.ink.withAlpha(0.25f)).fillPoly({3.0f, 14.0f, 21.0f, 4.0f, 21.0f, 10.0f, 3.0f, 20.0f});
            d.s.colour(d.ink).line(3.0f, 17.0f, 21.0f, 7.0f);
        },
        // 7 平行直线
        [](Pens& d) { d.s.line(3.0f, 14.5f, 17.0f, 3.5f); d.s.line(7.0f, 20.5f, 21.0f, 9.5f); },
        // 8 价格通道线: two bounds and a dashed middle.
        [](Pens& d) {
            d.s.line(3.0f, 11.0f, 21.0f, 3.5f);
            d.s.line(3.0f, 20.5f, 21.0f, 13.0f);
            d.thin(); d.s.dashed(3.0f, 15.75f, 21.0f, 8.25f, 2.0f, 2.0f); d.normal();
        },
        // 9 线性回归线: a line fitted through scattered points.
        [](Pens& d) {
            d.s.line(3.0f, 18.0f, 21.0f, 6.0f);
            d.dot(6.0f, 13.5f); d.dot(10.0f, 16.5f); d.dot(14.0f, 8.5f); d.dot(18.0f, 11.0f);
        },
        // 10 回归通道
        [](Pens& d) {
            d.s.line(3.0f, 16.0f, 21.0f, 8.0f);
            d.thin(); d.s.line(3.0f, 11.0f, 21.0f, 3.0f); d.s.line(3.0f, 21.0f, 21.0f, 13.0f); d.normal();
        },
        // 11 标准差通道: the fitted line with one and two deviations.
        [](Pens& d) {
            d.s.line(3.0f, 15.0f, 21.0f, 9.0f);
            d.thin();
            d.s.dashed(3.0f, 11.5f, 21.0f, 5.5f, 1.5f, 1.5f); d.s.dashed(3.0f, 18.5f, 21.0f, 12.5f, 1.5f, 1.5f);
            d.s.line(3.0f, 8.0f, 21.0f, 2.5f); d.s.line(3.0f, 21.5f, 21.0f, 16.0f);
            d.normal();
        },
        // 12 上升通道
        [](Pens& d) {
            d.s.line(3.0f, 13.0f, 17.0f, 3.5f); d.s.line(7.0f, 20.5f, 21.0f, 11.0f);
            d.s.colour(d.rise).fillPoly({17.5f, 16.5f, 21.5f, 16.5f, 19.5f, 13.5f}); d.s.colour(d.ink);
        },
        // 13 下降通道
        [](Pens& d) {
            d.s.line(3.0f, 3.5f, 17.0f, 13.0f); d.s.line(7.0f, 11.0f, 21.0f, 20.5f);
            d.s.colour(d.fall).fillPoly({17.5f, 4.5f, 21.5f, 4.5f, 19.5f, 7.5f}); d.s.colour(d.ink);
        },
        // 14 M头W底
        [](Pens& d) {
            d.s.poly({2.5f, 11.0f, 5.5f, 3.5f, 8.5f, 8.0f, 11.0f, 3.5f, 13.5f, 11.0f});
            d.s.poly({11.0f, 13.0f, 13.5f, 20.5f, 16.5f, 16.0f, 19.0f, 20.5f, 21.5f, 13.0f});
        },
        // 15 三浪线
        [](Pens& d) { zigzag(d, {3.5f, 19.0f, 9.5f, 8.0f, 14.0f, 14.0f, 20.5f, 4.0f}); },
        // 16 五浪线
        [](Pens& d) { zigzag(d, {3.0f, 20.0f, 6.5f, 12.0f, 9.5f, 16.0f, 14.0f, 6.0f, 17.0f, 10.0f, 21.0f, 3.5f}); },
        // 17 八浪线
        [](Pens& d) {
            d.s.poly({2.5f, 19.0f, 5.0f, 13.0f, 7.0f, 16.0f, 10.0f, 6.0f, 12.5f, 10.0f, 15.0f, 4.5f, 17.0f, 12.0f, 19.0f,
                      9.0f, 21.5f, 17.0f});
            d.dot(10.0f, 6.0f); d.dot(15.0f, 4.5f);
        },
        // 18 头肩底: two shoulders around a lower head, with the neckline.
        [](Pens& d) {
            d.s.poly({2.5f, 6.0f, 6.0f, 14.0f, 8.5f, 9.0f, 12.0f, 19.5f, 15.5f, 9.0f, 18.0f, 14.0f, 21.5f, 6.0f});
            d.thin(); d.s.dashed(3.0f, 9.0f, 21.0f, 9.0f, 2.0f, 1.5f); d.normal();
        },
        // 19 圆弧线
        [](Pens& d) { d.s.arc(12.0f, 17.0f, 9.0f, 10.0f, -kPi / 2.0f, kPi / 2.0f); d.dot(3.0f, 17.0f); d.dot(21.0f, 17.0f); },
        // 20 圆或椭圆
        [](Pens& d) { d.s.ellipse(12.0f, 12.0f, 9.0f, 6.5f); d.dot(12.0f, 12.0f); },
        // 21 斐波纳契圆: circles at the golden ratios around one centre.
        [](Pens& d) {
            d.s.ellipse(12.0f, 12.0f, 9.0f, 9.0f);
            d.thin(); d.s.ellipse(12.0f, 12.0f, 5.6f, 5.6f); d.s.ellipse(12.0f, 12.0f, 3.4f, 3.4f); d.normal();
            d.dot(12.0f, 12.0f);
        },
        // 22 多圆弧
        [](Pens& d) {
            d.s.arc(12.0f, 20.0f, 9.0f, 9.0f, -kPi / 2.0f, kPi / 2.0f);
            d.thin(); d.s.arc(12.0f, 20.0f, 6.0f, 6.0f, -kPi / 2.0f, kPi / 2.0f);
            d.s.arc(12.0f, 20.0f, 3.0f, 3.0f, -kPi / 2.0f, kPi / 2.0f); d.normal();
        },
        // 23 抛物线
        [](Pens& d) {
            juce::Path p; p.startNewSubPath(3.5f, 3.5f); p.quadraticTo(12.0f, 34.0f, 20.5f, 3.5f);
            d.s.stroke(p); d.dot(12.0f, 18.8f);
        },
        // 24 三点曲线
        [](Pens& d) {
            juce::Path p; p.startNewSubPath(3.5f, 18.0f); p.quadraticTo(10.0f, -2.0f, 20.5f, 16.0f);
            d.s.stroke(p); d.dot(3.5f, 18.0f); d.dot(11.0f, 8.0f); d.dot(20.5f, 16.0f);
        },
        // 25 正弦线
        [](Pens& d) {
            juce::Path p;
            for (int i = 0; i <= 36; ++i) {
                const float x = 2.5f + i * 0.53f, y = 12.0f - 6.5f * std::sin(i / 36.0f * 4.0f * kPi);
                if (i == 0) p.startNewSubPath(x, y); else p.lineTo(x, y);
            }
            d.s.stroke(p);
        },
        // 26 对数螺旋线
        [](Pens& d) {
            juce::Path p;
            for (int i = 0; i <= 80; ++i) {
                const float a = i / 80.0f * 3.2f * kPi, r = 1.0f * std::exp(0.21f * a);
                const float x = 11.0f + r * std::cos(a), y = 12.0f - r * std::sin(a);
                if (i == 0) p.startNewSubPath(x, y); else p.lineTo(x, y);
            }
            d.s.stroke(p);
        },
        // 27 黄金分割线
        [](Pens& d) { levels(d, {4.5f, 9.0f, 12.0f, 14.5f, 19.5f}); d.s.line(3.5f, 12.0f, 20.5f, 12.0f); },
        // 28 黄金分割A: the levels with the rising move they divide.
        [](Pens& d) { levels(d, {4.5f, 10.0f, 13.5f, 19.5f}, 8.0f); d.s.line(3.5f, 19.5f, 8.0f, 4.5f); d.dot(3.5f, 19.5f); d.dot(8.0f, 4.5f); },
        // 29 黄金分割B: the levels with the falling move.
        [](Pens& d) { levels(d, {4.5f, 10.5f, 14.0f, 19.5f}, 8.0f); d.s.line(3.5f, 4.5f, 8.0f, 19.5f); d.dot(3.5f, 4.5f); d.dot(8.0f, 19.5f); },
        // 30 百分比线
        [](Pens& d) {
            levels(d, {4.5f, 8.25f, 12.0f, 15.75f, 19.5f}, 9.0f);
            d.thin(); d.s.ellipse(4.5f, 7.5f, 1.6f, 1.6f); d.s.ellipse(7.0f, 14.5f, 1.6f, 1.6f);
            d.s.line(7.5f, 6.0f, 3.5f, 16.0f); d.normal();
        },
        // 31 幅度尺: a vertical measure with end stops and ticks.
        [](Pens& d) {
            d.s.line(12.0f, 3.5f, 12.0f, 20.5f); d.s.line(7.0f, 3.5f, 17.0f, 3.5f); d.s.line(7.0f, 20.5f, 17.0f, 20.5f);
            d.thin(); for (float y : {7.75f, 12.0f, 16.25f}) d.s.line(12.0f, y, 15.5f, y); d.normal();
        },
        // 32 波浪尺
        [](Pens& d) { levels(d, {5.0f, 12.0f, 19.0f}); zigzag(d, {4.0f, 19.0f, 10.0f, 5.0f, 14.0f, 12.0f}); },
        // 33 度量目标: a move, its pull-back and the projected target.
        [](Pens& d) {
            zigzag(d, {3.5f, 19.0f, 9.5f, 10.0f, 13.0f, 15.0f});
            d.thin(); d.s.dashed(13.0f, 15.0f, 19.0f, 6.0f, 2.0f, 1.5f); d.normal();
            d.s.ellipse(19.5f, 5.0f, 2.0f, 2.0f);
        },
        // 34 解消点: two trend lines meeting at the point where they cancel.
        [](Pens& d) { d.s.line(3.0f, 4.0f, 18.0f, 12.0f); d.s.line(3.0f, 20.0f, 18.0f, 12.0f); d.s.ellipse(18.5f, 12.0f, 2.2f, 2.2f); },
        // 35 对称角度线
        [](Pens& d) { d.s.line(3.0f, 12.0f, 21.0f, 3.5f); d.s.line(3.0f, 12.0f, 21.0f, 20.5f); d.thin(); d.s.line(3.0f, 12.0f, 21.0f, 12.0f); d.normal(); d.dot(3.0f, 12.0f); },
        // 36 等周期线
        [](Pens& d) { verticals(d, {4.0f, 9.5f, 15.0f, 20.5f}); d.s.line(3.0f, 19.5f, 21.0f, 19.5f); },
        // 37 斐波拉契周期线: gaps that grow by the Fibonacci numbers.
        [](Pens& d) { verticals(d, {3.5f, 5.0f, 7.0f, 10.0f, 14.5f, 21.0f}); d.s.line(3.0f, 19.5f, 21.0f, 19.5f); },
        // 38 自由斐氏线
        [](Pens& d) { verticals(d, {6.0f, 8.0f, 11.0f, 15.5f, 21.0f}, 9.0f); d.s.line(3.0f, 19.5f, 21.0f, 19.5f); d.s.line(3.0f, 6.0f, 6.0f, 9.0f); d.dot(3.0f, 6.0f); },
        // 39 斐波纳契时间: growing periods under a clock face.
        [](Pens& d) {
            verticals(d, {3.5f, 5.5f, 8.5f, 13.5f, 21.0f}, 12.0f);
            d.s.ellipse(16.0f, 6.5f, 4.5f, 4.5f); d.thin(); d.s.poly({16.0f, 4.0f, 16.0f, 6.5f, 18.0f, 7.5f}); d.normal();
        },
        // 40 自由周期
        [](Pens& d) {
            verticals(d, {4.0f, 12.0f, 20.0f});
            d.s.line(5.0f, 12.0f, 11.0f, 12.0f); d.s.poly({9.0f, 10.0f, 11.0f, 12.0f, 9.0f, 14.0f});
            d.s.line(13.0f, 12.0f, 19.0f, 12.0f); d.s.poly({17.0f, 10.0f, 19.0f, 12.0f, 17.0f, 14.0f});
        },
        // 41 时间尺: a horizontal measure with ticks.
        [](Pens& d) {
            d.s.line(3.5f, 12.0f, 20.5f, 12.0f); d.s.line(3.5f, 7.0f, 3.5f, 17.0f); d.s.line(20.5f, 7.0f, 20.5f, 17.0f);
            d.thin(); for (float x : {7.75f, 12.0f, 16.25f}) d.s.line(x, 12.0f, x, 8.5f); d.normal();
        },
        // 42 周期尺: equal periods joined by arcs.
        [](Pens& d) {
            d.s.line(3.0f, 19.5f, 21.0f, 19.5f);
            for (float x : {7.5f, 16.5f}) d.s.arc(x, 19.5f, 4.5f, 7.0f, -kPi / 2.0f, kPi / 2.0f);
        },
        // 43 对称线: periods mirrored about a centre line.
        [](Pens& d) {
            d.s.line(12.0f, 3.0f, 12.0f, 21.0f);
            d.thin(); for (float x : {4.0f, 8.0f, 16.0f, 20.0f}) d.s.dashed(x, 5.0f, x, 19.0f, 2.0f, 1.5f); d.normal();
        },
        // 44 矩形
        [](Pens& d) { d.s.rect(3.5f, 6.0f, 17.0f, 12.0f); },
        // 45 时空矩形: a rectangle divided in time and price.
        [](Pens& d) {
            d.s.rect(3.5f, 5.5f, 17.0f, 13.0f);
            d.thin(); d.s.line(12.0f, 5.5f, 12.0f, 18.5f); d.s.line(3.5f, 12.0f, 20.5f, 12.0f); d.s.line(3.5f, 18.5f, 20.5f, 5.5f); d.normal();
        },
        // 46 箱体线: a box with its middle line.
        [](Pens& d) { d.s.rect(3.5f, 6.0f, 17.0f, 12.0f); d.thin(); d.s.dashed(3.5f, 12.0f, 20.5f, 12.0f, 2.0f, 1.5f); d.normal(); },
        // 47 三角形
        [](Pens& d) { d.s.poly({12.0f, 4.0f, 21.0f, 19.5f, 3.0f, 19.5f}, true); },
        // 48 平行四边形
        [](Pens& d) { d.s.poly({8.0f, 6.0f, 21.0f, 6.0f, 16.0f, 18.0f, 3.0f, 18.0f}, true); },
        // 49 江恩角度线: the fan of angles from one pivot.
        [](Pens& d) {
            d.s.line(3.5f, 20.5f, 20.5f, 3.5f);
            d.thin(); d.s.line(3.5f, 20.5f, 11.0f, 3.5f); d.s.line(3.5f, 20.5f, 20.5f, 12.0f);
            d.s.line(3.5f, 20.5f, 20.5f, 16.5f); d.s.line(3.5f, 20.5f, 7.0f, 3.5f); d.normal();
        },
        // 50 江恩箱: a square with its diagonals and quarters.
        [](Pens& d) {
            d.s.rect(3.5f, 3.5f, 17.0f, 17.0f);
            d.thin(); d.s.line(3.5f, 3.5f, 20.5f, 20.5f); d.s.line(3.5f, 20.5f, 20.5f, 3.5f);
            d.s.line(12.0f, 3.5f, 12.0f, 20.5f); d.s.line(3.5f, 12.0f, 20.5f, 12.0f); d.normal();
        },
        // 51 速阻线: lines at one and two thirds of a move.
        [](Pens& d) {
            d.s.line(3.5f, 20.5f, 16.0f, 4.0f);
            d.thin(); d.s.line(3.5f, 20.5f, 21.0f, 9.5f); d.s.line(3.5f, 20.5f, 21.0f, 15.0f);
            d.s.dashed(16.0f, 4.0f, 16.0f, 20.5f, 1.5f, 1.5f); d.normal(); d.dot(3.5f, 20.5f);
        },
        // 52 安德鲁音叉线: a pivot and a median line between two tines.
        [](Pens& d) {
            d.s.line(3.0f, 15.0f, 21.0f, 9.0f);
            d.thin(); d.s.line(9.0f, 7.0f, 21.0f, 3.0f); d.s.line(9.0f, 19.0f, 21.0f, 15.0f); d.s.line(9.0f, 7.0f, 9.0f, 19.0f); d.normal();
            d.dot(3.0f, 15.0f);
        },
        // 53 多通道线
        [](Pens& d) { d.thin(); for (float o : {0.0f, 5.0f, 10.0f, 15.0f}) d.s.line(3.0f, 8.0f + o, 21.0f, 1.0f + o); d.normal(); },
        // 54 栅形线: a fence of parallel slanted lines.
        [](Pens& d) {
            d.s.line(3.0f, 20.0f, 21.0f, 20.0f);
            d.thin(); for (float x : {4.0f, 9.0f, 14.0f, 19.0f}) d.s.line(x, 18.0f, x + 3.0f, 4.0f); d.normal();
        },
        // 55 江恩网络: a lattice of both diagonals.
        [](Pens& d) {
            d.thin();
            for (float o : {-12.0f, -6.0f, 0.0f, 6.0f, 12.0f}) {
                d.s.line(3.5f + std::max(0.0f, o), 3.5f + std::max(0.0f, -o), 20.5f - std::max(0.0f, -o), 20.5f - std::max(0.0f, o));
                d.s.line(3.5f + std::max(0.0f, o), 20.5f - std::max(0.0f, -o), 20.5f - std::max(0.0f, -o), 3.5f + std::max(0.0f, o));
            }
            d.normal();
        },
        // 56 上涨标记
        [](Pens& d) { d.s.colour(d.rise).fillPoly({12.0f, 3.5f, 19.5f, 11.5f, 15.0f, 11.5f, 15.0f, 20.5f, 9.0f, 20.5f, 9.0f, 11.5f, 4.5f, 11.5f}); },
        // 57 下跌标记
        [](Pens& d) { d.s.colour(d.fall).fillPoly({12.0f, 20.5f, 19.5f, 12.5f, 15.0f, 12.5f, 15.0f, 3.5f, 9.0f, 3.5f, 9.0f, 12.5f, 4.5f, 12.5f}); },
        // 58 文字标注: the letter A with a text baseline.
        [](Pens& d) {
            d.s.poly({5.0f, 18.0f, 10.5f, 4.0f, 16.0f, 18.0f}); d.s.line(7.2f, 13.0f, 13.8f, 13.0f);
            d.thin(); d.s.line(17.5f, 9.0f, 17.5f, 19.0f); d.normal();
        },
        // 59 删除线: a line struck through by an eraser cross.
        [](Pens& d) {
            d.s.line(3.0f, 19.0f, 14.0f, 8.0f); d.dot(3.0f, 19.0f);
            d.s.colour(d.rise).width(1.8f); d.s.line(14.5f, 13.5f, 20.5f, 19.5f); d.s.line(20.5f, 13.5f, 14.5f, 19.5f);
            d.s.colour(d.ink); d.normal();
        },
        // 60 删除所有线
        [](Pens& d) { glyphTrash(d.s); },
        // 61 隐藏|显示
        [](Pens& d) { glyphEye(d.s, false); },
        // 62 样式切换: switch between the row and the two-column layout.
        [](Pens& d) { glyphLayoutSwitch(d.s); },
        // 63 风格设置: a painter's palette.
        [](Pens& d) {
            juce::Path p;
            p.startNewSubPath(12.0f, 3.0f);
            p.cubicTo(18.0f, 3.0f, 21.5f, 7.0f, 21.0f, 11.5f);
            p.cubicTo(20.5f, 15.0f, 16.0f, 13.0f, 15.0f, 15.5f);
            p.cubicTo(14.0f, 18.0f, 17.0f, 21.0f, 12.0f, 21.0f);
            p.cubicTo(6.0f, 21.0f, 3.0f, 17.0f, 3.0f, 12.0f);
            p.cubicTo(3.0f, 7.0f, 7.0f, 3.0f, 12.0f, 3.0f);
            p.closeSubPath();
            d.s.stroke(p);
            d.s.fillEllipse(8.0f, 9.0f, 1.5f, 1.5f); d.s.fillEllipse(12.5f, 7.0f, 1.5f, 1.5f);
            d.s.fillEllipse(16.5f, 9.0f, 1.5f, 1.5f); d.s.fillEllipse(7.5f, 14.5f, 1.5f, 1.5f);
        },
        // 64 随笔: a free-hand stroke.
        [](Pens& d) { glyphBrushStroke(d.s); },
    };
    return icons;
}

}  // namespace

juce::Image drawToolIconStrip(const Palette& p, int side, bool hot) {
    juce::Image strip(juce::Image::ARGB, side * kToolIconCount, side, true);
    juce::Graphics g(strip);
    const auto& icons = toolIcons();
    jassert(icons.size() == static_cast<size_t>(kToolIconCount));
    const juce::Colour ink = hot ? p.toolGlyphHot : p.toolGlyph;
    for (int i = 0; i < kToolIconCount; ++i) {
        const float unit = side / 24.0f;
        if (hot) {
            g.setColour(p.toolGlyphHot.withAlpha(0.16f));
            g.fillRoundedRectangle(i * side + 0.5f, 0.5f, side - 1.0f, side - 1.0f, 3.0f * unit);
        }
        Sketch s(g, static_cast<float>(i * side), 0.0f, unit);
        s.colour(ink).width(1.5f);
        Pens pens{s, ink, p.rise, p.fall};
        icons[static_cast<size_t>(i)](pens);
    }
    return strip;
}
