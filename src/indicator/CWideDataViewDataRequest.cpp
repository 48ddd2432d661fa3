// SPDX-License-Identifier: MIT
// Building, logging, subscribing and withdrawing the formula requests.
#include "CWideDataViewData.h"

#include "CFormulaManager.h"
#include "CFormulaOperateManager.h"
#include "CSingletonT.h"
#include "CStockManager.h"
#include "FormatNumber.h"
#include "HostLog.h"
#include "IdGenerator.h"
#include "IndicatorCatalogue.h"
#include "IndicatorUtils.h"

#include <boost/bind/bind.hpp>
#include <boost/format.hpp>
#include <boost/function.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/thread/lock_guard.hpp>

#include <algorithm>
#include <string>
#include <unordered_set>

namespace QV {

namespace {
using Lock = boost::lock_guard<boost::recursive_mutex>;

constexpr qint64 minuteBarMs = 60000;
// The largest 32-bit signed int, so the bar count sent with a request sets no practical limit.
constexpr int noBarLimit = 2147483647;
constexpr int demandHistoryOnly = 1;
constexpr int demandHistoryAndLive = 3;
// A PanelBullBear panel sends this market and code in place of its own, whatever code it shows.
constexpr const char* bullBearMarket = "SH";
constexpr const char* bullBearCode = "000001";

struct CodeFormulaPair
{
    QString code;
    QString name;
    bool operator==(const CodeFormulaPair& other) const { return code == other.code && name == other.name; }
};

struct CodeFormulaPairHash
{
    size_t operator()(const CodeFormulaPair& pair) const noexcept
    {
        // The separator keeps code and name apart, so "A" with "BC" and "AB" with "C" hash
        // different texts. Pairs whose hashes still coincide are told apart by operator==.
        return qHash(pair.code + QStringLiteral("__") + pair.name);
    }
};

// The path of a Python formula names the code the service will run, and the
// name comes from a store users can edit: nothing that leaves the folder.
// A control character (a NUL above all) would cut the path short where the
// service reads it as a C string.
bool isControlCharacter(QChar c)
{
    constexpr ushort firstPrintable = 0x20;
    constexpr ushort deleteCharacter = 0x7F;
    return c.unicode() < firstPrintable || c.unicode() == deleteCharacter;
}

// Refuses path separators, the drive colon and two dots in a row anywhere, so "a..b" is refused as
// well; a single dot passes.
bool isSafePythonName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':'))
           && !name.contains(QStringLiteral("..")) && std::none_of(name.cbegin(), name.cend(), isControlCharacter);
}

// The name as the log shows it: control characters written as \uXXXX, so
// that a NUL does not end the line early and a newline does not start one.
std::string loggedName(const QString& name)
{
    QString text;
    for (QChar c : name) {
        if (isControlCharacter(c))
            text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text.toUtf8().toStdString();
}
} // namespace

void CWideDataViewData::setCode(const QString& newCode)
{
    code = newCode;
}

void CWideDataViewData::clearResults()
{
    Lock lock(mutex);
    // Must come before the clear: it drops the published and parked frames, which share the
    // series. The request ids stay registered, so a later answer to one of them is still merged.
    dataWillChange();
    series.clear();
    touch();
    noteChange(CacheChange::History);
}

void CWideDataViewData::buildParams(QVector<CFormulaParam>& params)
{
    Lock lock(mutex);

    // A set, so a formula listed twice in formulaNames is requested once. The requests come out in
    // no particular order.
    std::unordered_set<CodeFormulaPair, CodeFormulaPairHash> pairs;
    for (const QString& name : qAsConst(formulaNames))
        pairs.insert(CodeFormulaPair{code, name});

    for (const CodeFormulaPair& pair : pairs) {
        const std::shared_ptr<CFormulaDetail> detail = CSingletonT<CFormulaOperateManager>::instance()->getFormula(pair.name);
        if (!detail)
            continue;
        // The check is on detail->name, since that is the name put into the script path below.
        if (detail->kind == CFormulaDetail::KindPython && !isSafePythonName(detail->name)) {
            WDV_LOG_INFO(this, "QV::CWideDataViewData::buildParams",
                         (boost::format("mainID:%1%, python formula skipped, unsafe name:%2%") % mainId
                          % loggedName(detail->name))
                             .str());
            continue;
        }
        CSingletonT<CFormulaOperateManager>::instance()->genLuaFormula(detail->source, detail->name);

        CFormulaParam record;
        CStockManager* stocks = CSingletonT<CStockManager>::instance();
        std::shared_ptr<CInstrumentDetail> instrument = stocks->getInstrumentDetail(pair.code);
        if (!instrument) {
            instrument = std::make_shared<CInstrumentDetail>();
            instrument->market = pair.code.toUtf8().toStdString();
            instrument->code = pair.code.toUtf8().toStdString();
        }
        record.reserved0 = 0;
        record.market = getDetailQsMarket(instrument);
        record.code = getDetailQsCode(instrument);
        if (type == PanelBullBear) {
            record.market = QString::fromLatin1(bullBearMarket);
            record.code = QString::fromLatin1(bullBearCode);
        }

        // Read after the PanelBullBear override, so the trading day is that of the market actually
        // sent, while the time window still comes from the panel's own instrument.
        int day = stocks->getLastTradingDay(record.market);
        const std::pair<qint64, qint64> window = stocks->getStartEndTime(instrument, day);
        record.startTime = window.first;
        record.endTime = window.second;
        record.startReserved = 0;
        record.endReserved = 0;
        // The day is scaled by 1000 to the milliseconds of the window, and widened first because
        // the product overflows an int. With day 1700000000 the limit is 1700000000000: a window
        // ending later asks for history and live bars, one ending exactly there for history only.
        record.dataDemand = window.second > static_cast<qint64>(day) * 1000 ? demandHistoryAndLive : demandHistoryOnly;
        record.reserved1 = 1;
        record.formula = detail->source;
        record.formulaKind = detail->kind;
        record.period = minuteBarMs;

        if (detail->kind == CFormulaDetail::KindPython) {
            // A Python formula is sent as the path of its script instead of its source, with the
            // name in upper case: "ma" gives MA.py in the Python folder.
            record.formula = getPythonDir() + QStringLiteral("\\%1.py").arg(detail->name.toUpper());
            for (int k = 0; k < detail->numberParamNames.size(); ++k) {
                // Names and defaults are matched by position, and a name without a default gets
                // "0": with three names and two defaults, the third is sent as "0".
                const std::string text = k < detail->numberDefaults.size()
                                             ? boost::lexical_cast<std::string>(detail->numberDefaults[k])
                                             : std::string("0");
                record.params[detail->numberParamNames[k]] = sToQs(text);
            }
            for (int k = 0; k < detail->textParamNames.size(); ++k) {
                record.params[detail->textParamNames[k]] =
                    k < detail->textDefaults.size() ? detail->textDefaults[k] : QStringLiteral("0");
            }
        } else if (type == PanelBullBear) {
            // The override above removed the panel's own code from the request, so it travels here
            // instead; Python formulas do not get it.
            record.extraCodes.push_back(pair.code.toUtf8().toStdString());
        }

        record.barCount = noBarLimit;
        record.barCountFlag = true;
        // Generated last because it is built from the final formula text or path and the final
        // code.
        record.requestId = IdGenerator::genId(mainId, record.formula.toUtf8().toStdString(), record.code.toUtf8().toStdString());
        record.requestReserved = 0;
        params.append(record);
        // Registered before request() sends anything: a callback whose id is not found here is
        // withdrawn and its data ignored. The key holds the panel's code, not record.code, so
        // PanelBullBear results are also stored under the code shown.
        requests.add(CFormulaKey(pair.code, detail->name), QString::fromStdString(record.requestId));
    }
}

void CWideDataViewData::request()
{
    QVector<CFormulaParam> params;
    // buildParams takes and releases the mutex itself, so the formula manager is called below
    // without this method holding it.
    buildParams(params);

    for (const CFormulaParam& record : qAsConst(params)) {
        WDV_LOG_INFO(this, "QV::CWideDataViewData::request", ([&record]() {
                         const QString keyText = QStringLiteral("%1%2,period:%3,dataDemand:%4,level:%5")
                                                     .arg(record.market)
                                                     .arg(record.code)
                                                     .arg(record.period)
                                                     .arg(record.dataDemand)
                                                     .arg(record.level);
                         return (boost::format("mainID:%1%,requstID:%2%, range:%3% - %4%, key:%5%") % 0
                                 % record.requestId % millisecondsToTime(record.startTime)
                                 % millisecondsToTime(record.endTime) % keyText.toUtf8().constData())
                             .str();
                     }()));
    }

    using namespace boost::placeholders;
    // Both callbacks hold a shared_ptr to this object, which keeps it alive as long as they are
    // kept. The object must therefore already be owned by a shared_ptr when request() is called.
    const boost::function<void(int, const QString&, const std::shared_ptr<RPCFormulaInstantResult>&)> live =
        boost::bind(&CWideDataViewData::onInstantCallback, shared_from_this(), _1, _2, _3);
    const boost::function<void(const std::shared_ptr<RPCFormulaMetaResult>&, const std::shared_ptr<RPCFormulaResult>&,
                               const QString&, int, const QString&, bool)>
        history = boost::bind(&CWideDataViewData::onHistoryCallback, shared_from_this(), _1, _2, _3, _4, _5, _6);

    CSingletonT<CFormulaManager>::instance()->requestFormulas(params, history, live);
}

void CWideDataViewData::unRequest()
{
    QVector<QString> ids;
    {
        Lock lock(mutex);
        // The ids are taken and cleared in one locked step, and the service is called only after
        // the lock is released: it may wait for running callbacks, which need this mutex. A
        // callback arriving in between finds its id gone, merges nothing and withdraws that id
        // itself.
        ids = requests.reqIds();
        requests.clear();
    }
    if (!ids.isEmpty())
        CSingletonT<CFormulaManager>::instance()->unrequestFormulas(ids);
}

} // namespace QV
