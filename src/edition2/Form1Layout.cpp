// The start layout of Form1: every object with its start values, front to back.

#include <array>
#include <initializer_list>
#include <stdexcept>

#include "Form1.h"
#include "toolkit/LabelLayout.h"

namespace edition2 {

namespace {

const tk::Font big{"MS Sans Serif", 18};
const tk::Font standard{};  // the window's default font

// Front to back. Kill lies in front of Label2, so the score is never covered by the "Score"
// label's background however many digits it grows.
const tk::LabelLayout labels[] = {
    {"Label3", {4200, 7800, 975, 375}, "Level", big},
    {"Kill", {1560, 7800, 1935, 375}, "0", big},
    {"Label2", {480, 7800, 2535, 375}, "Score", big},
    {"wave", {5400, 7800, 735, 375}, "1", big},
    {"TheDead", {6960, 7800, 495, 375}, "0", standard},
    {"Label1", {7800, 7800, 1215, 375}, "Lives :", big},
    {"Lives", {9120, 7800, 615, 375}, "5", big},
};

// The wall: 20 rows, one every 240 twips from 840. A row's kind fixes its Left values; its bricks
// take their indices from runs that count up or down, left to right.
enum class RowKind { Twelve, Ten, Six, Five };

struct Run {
    int first, last;
};

struct Row {
    RowKind kind;
    std::initializer_list<Run> runs;
};

const Row wall[] = {
    {RowKind::Twelve, {{0, 5}, {55, 50}}},
    {RowKind::Ten, {{6, 10}, {49, 45}}},
    {RowKind::Twelve, {{11, 16}, {44, 39}}},
    {RowKind::Ten, {{17, 21}, {38, 34}}},
    {RowKind::Twelve, {{22, 27}, {33, 28}}},
    {RowKind::Six, {{167, 162}}},
    {RowKind::Five, {{161, 157}}},
    {RowKind::Six, {{156, 151}}},
    {RowKind::Five, {{150, 146}}},
    {RowKind::Six, {{145, 140}}},
    {RowKind::Twelve, {{83, 78}, {111, 106}}},
    {RowKind::Ten, {{77, 73}, {105, 101}}},
    {RowKind::Twelve, {{72, 67}, {100, 95}}},
    {RowKind::Ten, {{66, 62}, {94, 90}}},
    {RowKind::Twelve, {{61, 56}, {89, 84}}},
    {RowKind::Six, {{139, 134}}},
    {RowKind::Five, {{133, 129}}},
    {RowKind::Six, {{128, 123}}},
    {RowKind::Five, {{122, 118}}},
    {RowKind::Six, {{117, 112}}},
};

constexpr float firstRowTop = 840;
constexpr float rowPitch = 240;
constexpr float brickPitch = 720;

// The Left values of a row, left to right. A row of ten has a gap where its middle brick would be.
std::vector<float> rowLefts(RowKind kind) {
    std::vector<float> lefts;
    auto from = [&](float first, int count, int skip = -1) {
        for (int k = 0; k < count; ++k)
            if (k != skip) lefts.push_back(first + brickPitch * float(k));
    };
    switch (kind) {
        case RowKind::Twelve:
            from(600, 12);
            break;
        case RowKind::Ten:
            from(960, 11, 5);
            break;
        case RowKind::Six:
            from(2880, 6);
            break;
        case RowKind::Five:
            from(3240, 5);
            break;
    }
    return lefts;
}

struct BrickPlace {
    float left, top;
};

std::array<BrickPlace, 168> brickPlaces() {
    std::array<BrickPlace, 168> places{};
    std::array<bool, 168> placed{};
    float top = firstRowTop;
    for (const Row& row : wall) {
        const std::vector<float> lefts = rowLefts(row.kind);
        std::size_t column = 0;
        for (const Run& run : row.runs) {
            const int step = run.last >= run.first ? 1 : -1;
            for (int i = run.first;; i += step) {
                if (column == lefts.size() || placed.at(std::size_t(i)))
                    throw std::logic_error("the wall layout is inconsistent");
                places[std::size_t(i)] = {lefts[column++], top};
                placed[std::size_t(i)] = true;
                if (i == run.last) break;
            }
        }
        if (column != lefts.size()) throw std::logic_error("a wall row is not full");
        top += rowPitch;
    }
    return places;
}

}  // namespace

tk::ControlArray<tk::PictureBox> buildForm1(tk::Form& form) {
    // The bricks are child windows, above every label and shape. Of two overlapping bricks the
    // one with the higher index lies in front.
    tk::ControlArray<tk::PictureBox> alien;
    const auto places = brickPlaces();
    for (int i = int(places.size()) - 1; i >= 0; --i) {
        const BrickPlace& p = places[std::size_t(i)];
        alien.place(
            i, form.addPictureBox("Alien", {p.left, p.top, core::brickWidth, core::brickHeight},
                                  tk::colour::yellow, i));
    }

    tk::addLabels(form, labels);

    // The ball passes behind the paddle and the labels.
    const auto& params = core::edition2Parameters;
    form.addShape("Padle", params.padleStart, tk::ShapeKind::Oval);  // black, one-pixel outline
    tk::Shape& ball = form.addShape("Ball", params.ballStart, tk::ShapeKind::Circle);
    ball.setFillColor(tk::colour::grey);
    ball.setBorder(false);

    form.addTimer("tmrLeft", params.startsLeft, params.startInterval);
    form.addTimer("tmrUp", params.startsUp, params.startInterval);
    form.addTimer("tmrRight", !params.startsLeft, params.startInterval);
    form.addTimer("tmrDown", !params.startsUp, params.startInterval);
    return alien;
}

}  // namespace edition2
