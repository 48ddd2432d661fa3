#pragma once
// Where every part of the rise/fall histogram goes for one size, font and
// data set: the count header, the baseline and ticks, the axis labels, the
// bars and the number above each bar.
//
// Painting and hit-testing read the same layout, so a click or a hover acts
// on what was painted. The layout gives way on small panels: axis labels
// that would touch are thinned (every other one, then wider strides, always
// keeping the limit labels and "0"); a bar number wider than its slot is set
// in a smaller font, or stands wider where its neighbours leave room, or is
// left out; on a short histogram the numbers go before the bars lose their
// room.
#include "WideDataViewExport.h"

#include "risedown/RiseDownTypes.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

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
        int numberPixelSize = 0; // 0: the number is left out
    };
    struct HeaderText
    {
        int countIndex = 0;
        QString text;
        QRect rect;
    };

    // Smallest pixel size a bar number is set in before it is left out.
    static constexpr int minNumberPixelSize = 8;

    CRiseDownHistogramLayout(const QSize& size, const QFont& font, const QStringList& axisLabels, const BarMap& bars,
                             const std::array<int, RiseDown::CountTotal>& counts);

    int fontHeight() const { return fh; }
    int headerHeight() const { return header; }
    int baselineY() const { return y0; }
    int step() const { return stepWidth; }
    int tickCount() const { return ticks; }
    int tickX(int i) const;
    // Height that a bar of the largest value gets.
    int barRoom() const { return room; }
    bool numbersShown() const { return withNumbers; }
    int labelStride() const { return stride; }

    const QVector<Label>& labels() const { return shownLabels; }
    const QVector<Bar>& bars() const { return barList; }
    const QVector<HeaderText>& headerTexts() const { return headerList; }
    QRect captionRect() const { return caption; }
    QRect dateRect(const QString& dateText) const;

    // Bar position under pos, or -1.
    int barAt(const QPoint& pos) const;
    // Count index of the header text under pos, or -1.
    int countAt(const QPoint& pos) const;

    // The bar font at a pixel size.
    QFont fontAt(int pixelSize) const;

private:
    void layoutHeader(const std::array<int, RiseDown::CountTotal>& counts);
    void layoutLabels(const QStringList& axisLabels);
    void layoutBars(const BarMap& bars, int maxBar);
    void placeWideNumbers();
    int fittingPixelSize(const QString& text, int width) const;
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
    int stride = 1;
    QRect caption;
    QVector<Label> shownLabels;
    QVector<Bar> barList;
    QVector<HeaderText> headerList;
};

} // namespace QV
