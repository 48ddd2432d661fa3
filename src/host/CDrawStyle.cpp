// Placeholder bodies so the tree links; the painters are being written.
#include "CDrawStyle.h"

#include <QPainter>

CDrawStyle::CDrawStyle() = default;
CDrawStyle::~CDrawStyle() = default;

void CDrawStyle::drawSimpleLine(QPainter*, QRect&, const RPCFormulaResultCache&, const Range&, Qt::PenStyle, int, int, int, int, int, bool, bool, double, bool, bool) {}
void CDrawStyle::drawCircleDot(QPainter*, QRect&, const RPCFormulaResultCache&, const Range&, int, int, int, int, bool, int, bool) {}
void CDrawStyle::drawColorStick(QPainter*, QRect&, const RPCFormulaResultCache&, const Range&, Qt::PenStyle, int, int, int, int, bool, int, bool, bool) {}
void CDrawStyle::drawVolStick(QPainter*, QRect&, const RPCFormulaResultCache&, const Range&, int, int, int, int, bool, bool, int, double, bool) {}
void CDrawStyle::drawKLine(QPainter*, QRect&, const RPCFormulaResultCache&, const Range&, int, int, int, int, int, int, bool, double, int) {}
void CDrawStyle::drawStickKline(QPainter*, QRect&, const Range&, const RPCFormulaResultCache&, int, int, int, int, bool, int) {}
void CDrawStyle::drawText(QPainter*, QRect&, const RPCFormulaResultCache&, const Range&, int, int, int, int, int) {}
void CDrawStyle::drawTextEx(QPainter*, QRect&, const RPCFormulaResultCache&, const Range&, int, int, int) {}
void CDrawStyle::drawNumber(QPainter*, QRect&, const Range&, const RPCFormulaResultCache&, int, int, int, int, bool, int) {}
void CDrawStyle::drawIcon(QPainter*, QRect&, const QString&, const Range&, const RPCFormulaResultCache&, int, int, int, int, int) {}
void CDrawStyle::drawVertLine(QPainter*, QRect&, const RPCFormulaResultCache&, const Range&, Qt::PenStyle, int, int, int, int, int) {}
void CDrawStyle::drawBoolLine(QPainter*, QRect&, const RPCFormulaResultCache&, const Range&, Qt::PenStyle, int, int, int, int, int) {}
void CDrawStyle::drawSegmentLine(QPainter*, QRect&, const RPCFormulaResultCache&, const Range&, int, int, int, int, int, bool) {}
void CDrawStyle::drawStackVolstick(QPainter*, QRect&, const RPCFormulaResultCache&, const Range&, int, int, int, int, bool, int, bool) {}
void CDrawStyle::calcMaxMin(double&, double&, int, int, const RPCFormulaResultCache&, int, const QRect&) {}
void CDrawStyle::calcMaxMin(double&, double&, int, int, const RPCFormulaResultCache&, const QRect&, bool, bool, double, bool) {}
