// SPDX-License-Identifier: MIT
#pragma once
// Where every part of the rise/fall histogram goes for one size, font and
// data set: the count header, the baseline and ticks, the axis labels, the
// bars and the number above each bar.
//
// Painting and hit-testing read the same layout, so a click or a hover acts
// on what was painted. The layout gives way on small panels: axis labels
// that would touch are thinned (every other one, then wider strides, always
// keeping the limit labels and "0"); the bar numbers share one font size,
// the largest that shows them all (else the most), never below a readable
// size; a number wider than its slot stands wider where its neighbours leave
// room, and where two would touch the smaller bar's number is left out; on a
// short histogram the numbers go before the bars lose their room. Left of
// the counts stand, where they leave the caption and the date their room,
// the limit board (炸板 over 封板率), its 跌停打开 and the ladder (最高 N板
// over 昨涨停 ±x.x%); where they do not all fit 跌停打开 goes first, then
// the ladder, and the counts stand where they stand without them.
#include "WideDataViewExport.h"

#include "risedown/RiseDownFigures.h"
#include "risedown/RiseDownTypes.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

namespace QV {

class CRiseDownHistogramLayout
{
public:
    struct Label
    {
        int index = 0;   // position in the label list
        QString text;
        QRect rect;      // advance width by font height
        int baseline = 0;
    };
    struct Bar
    {
        int value = 0;
        QRect bar;          // empty when the bar has no height
        QRect slot;         // the bar's column from the header down to the baseline
        QString number;
        QRect numberRect;   // where the number is centred
        QRect numberText;   // the number's own advance within it
        int numberPixelSize = 0; // 0: the number is left out; else the histogram's one number size
    };
    struct HeaderText
    {
        int countIndex = 0;
        QString text;
        QRect rect;
    };
    enum BoardFigure {
        BoardBrokenLimitUp = 0,
        BoardSealRate = 1,
        BoardOpenedLimitDown = 2,
        BoardHighest = 3,
        BoardPreviousLimitUp = 4,
    };
    struct BoardText
    {
        int figure = BoardBrokenLimitUp;
        QString text;
        QRect rect;
        // A move: 1 up, -1 down, 0 level or no move (painted gray).
        int side = 0;
    };
    // The ladder's figures the header shows; each none where the days
    // before are missing.
    struct LadderFigures
    {
        std::optional<int> highest;                // 最高连板, in boards
        std::optional<double> previousLimitUpChange; // mean change of yesterday's limit-ups, percent
    };

    // Smallest pixel size the bar numbers are set in: below it they are not read.
    static constexpr int minNumberPixelSize = 9;

    // dateText: the date as painted ("日期 2026-02-24"); board: the shown
    // group's limit board, none when its quote has no high and low; ladder:
    // the shown group's ladder figures.
    CRiseDownHistogramLayout(const QSize& size, const QFont& font, const QStringList& axisLabels, const BarMap& bars,
                             const std::array<int, RiseDown::CountTotal>& counts, const QString& dateText = QString(),
                             const std::optional<RiseDownLimitBoard>& board = std::nullopt,
                             const LadderFigures& ladder = LadderFigures());

    int fontHeight() const { return fh; }
    int headerHeight() const { return header; }
    int baselineY() const { return y0; }
    int step() const { return stepWidth; }
    int tickCount() const { return ticks; }
    int tickX(int i) const;
    // Height that a bar of the largest value gets.
    int barRoom() const { return room; }
    bool numbersShown() const { return withNumbers; }
    // The one pixel size of every shown bar number; 0 without numbers.
    int numberPixelSize() const { return numberSize; }
    int labelStride() const { return stride; }

    const QVector<Label>& labels() const { return shownLabels; }
    const QVector<Bar>& bars() const { return barList; }
    const QVector<HeaderText>& headerTexts() const { return headerList; }
    // The figures left of the counts that found room, column by column from
    // the right; empty where the header has none.
    const QVector<BoardText>& boardTexts() const { return boardList; }
    // The text of a figure, null where it is not shown.
    const BoardText* boardText(int figure) const;
    QRect captionRect() const { return caption; }
    QRect dateRect(const QString& dateText) const;

    // Bar position under pos, or -1.
    int barAt(const QPoint& pos) const;
    // Count index of the header text under pos, or -1.
    int countAt(const QPoint& pos) const;
    // BoardFigure of the board text under pos, or -1.
    int boardAt(const QPoint& pos) const;

    // "炸板 51", "封板率 68%", "跌停打开 3"; the rate is none when no stock reached the limit-up price.
    static QString boardText(int figure, int limitUp, const RiseDownLimitBoard& board);
    // "最高 4板" ("最高 15+板" beyond the longest streak counted).
    static QString highestText(int boards);
    // "昨涨停 +2.6%".
    static QString previousLimitUpText(double meanChange);
    // "+2.6%", "-0.4%", "0.0%" at the given decimals.
    static QString signedPercent(double percent, int decimals);

    // The bar font at a pixel size.
    QFont fontAt(int pixelSize) const;

private:
    void layoutHeader(const std::array<int, RiseDown::CountTotal>& counts);
    void layoutBoard(int limitUp, const std::optional<RiseDownLimitBoard>& board, const LadderFigures& ladder,
                     const QString& dateText);
    void layoutLabels(const QStringList& axisLabels);
    // The bars and their numbers at one number size (0: without numbers).
    struct BarLayout
    {
        QVector<Bar> bars;
        int room = 0;
        int pixelSize = 0;
        int shown = 0;   // numbers placed
    };
    void layoutBars(const BarMap& bars, int maxBar);
    BarLayout barsAt(const BarMap& bars, int maxBar, int pixelSize) const;
    int placeNumbers(QVector<Bar>& barsToNumber, int pixelSize) const;
    int basePixelSize() const;

    QSize widgetSize;
    QFont textFont;
    int fh = 0;
    int header = 0;
    int y0 = 0;
    int stepWidth = 0;
    int ticks = 0;
    int room = 0;
    bool withNumbers = true;
    int numberSize = 0;
    int stride = 1;
    QRect caption;
    QVector<Label> shownLabels;
    QVector<Bar> barList;
    QVector<HeaderText> headerList;
    QVector<BoardText> boardList;
};

} // namespace QV
