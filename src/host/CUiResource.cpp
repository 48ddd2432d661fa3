// SPDX-License-Identifier: MIT
#include "CUiResource.h"

#include "CUiResourceChangeHandler.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QThread>
#include <QStringList>

#include <log4cxx/logger.h>

#include <cstdio>
#include <exception>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// Looks colours and fonts up by key in one of two tables, dark and light, which are filled from
// static lists and afterwards only read, so a successful look-up takes no lock. The object itself
// holds just an atomic theme number; a switch changes that number and then tells the handlers in a
// process-wide registry. A key that is not found is logged once and answered with the fallback
// entry of the same table. Notices raised off the application's thread are queued to it.
struct CUiResource::Table
{
    QHash<QString, QColor> colors;
    QHash<QString, QFont> fonts;
};

namespace {

const char* const fontFamily = "Noto Sans CJK SC";

// The size is in pixels, so it does not follow the screen's DPI as a point size would.
QFont makeFont(int pixelSize, bool bold = false)
{
    QFont font(QString::fromLatin1(fontFamily));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// One key with its colour in each theme, as text that QColor parses.
struct ColorEntry
{
    const char* key;
    const char* dark;
    const char* light;
};

// Terminal look: dark ground; rise in red and fall in green, as the Chinese
// markets read them.
const ColorEntry colorEntries[] = {
    // chart cache
    {"ic_clr_realtime_graph_bg", "#0e1014", "#ffffff"},
    {"ic_clr_realtime_axis_line_border", "#3a3e47", "#c9ccd2"},
    {"ic_clr_realtime_axis_line", "#262a31", "#e6e8eb"},
    {"ic_clr_realtime_axis_text", "#9aa0a8", "#5f6670"},
    {"ic_clr_realtime_axis_default_text", "#c9ccd1", "#3c424b"},
    {"ic_clr_index_default_rise", "#ff4a4a", "#e03131"},
    {"ic_clr_index_default_fall", "#21c05e", "#0c8f4e"},
    {"ic_clr_realtime_cross_line", "#a9aeb6", "#707782"},
    {"ic_clr_realtime_cross_line_bg", "#2b5cab", "#3b6fd0"},
    {"ic_clr_realtime_cross_line_text", "#ffffff", "#ffffff"},
    {"ic_img_arrow_up", "#ff4a4a", "#e03131"},
    // indicator panel
    {"ic_clr_wide_data_item_widet_graph_bg", "#0e1014", "#ffffff"},
    {"ic_clr_wide_data_item_widet_title_graph_bg", "#181b21", "#f0f2f5"},
    {"ic_clr_wide_data_item_widet_title_text", "#d5d8dd", "#262b33"},
    {"ic_clr_wide_data_item_widet_title_rise", "#ff4a4a", "#e03131"},
    {"ic_clr_wide_data_item_widet_title_fall", "#21c05e", "#0c8f4e"},
    {"ic_clr_wide_data_item_widet_title_cancel", "#565b64", "#b4b9c1"},
    {"ic_clr_wide_data_item_widet_graph_index_1", "#f2c230", "#c27c00"},
    {"ic_clr_wide_data_item_widet_graph_index_2", "#3d9bff", "#1f6fd6"},
    {"ic_clr_wide_data_item_widet_graph_index_3", "#e455d0", "#b5179e"},
    {"ic_clr_wide_data_item_widet_graph_index_4", "#e8e8e8", "#4a4f57"},
    {"ic_clr_account_report_timeline_bg", "#13161b", "#f7f8fa"},
    {"ic_clr_timeline_text", "#9aa0a8", "#5f6670"},
    {"ic_clr_timeline_time_scale", "#4b505a", "#aeb3ba"},
    // rise/fall distribution
    {"ic_clr_risedown_widget_bg", "#0e1014", "#ffffff"},
    {"ic_clr_risedown_widget_gray_text", "#9aa0a8", "#5f6670"},
    {"ic_clr_risedown_widget_rise", "#ff4a4a", "#e03131"},
    {"ic_clr_risedown_widget_down", "#21c05e", "#0c8f4e"},
    {"ic_clr_risedown_widget_bottom_group_btn_normal", "#1b1e24", "#eef0f3"},
    {"ic_clr_risedown_widget_bottom_group_btn_hover", "#272b33", "#e1e5ea"},
    {"ic_clr_risedown_widget_bottom_group_btn_press", "#4a1f24", "#fde2e2"},
    {"ic_clr_risedown_widget_bottom_group_btn_disable", "#15171b", "#f5f5f5"},
    {"ic_clr_risedown_widget_bottom_group_btn_txt_nomal", "#9aa0a8", "#4a515b"},
    {"ic_clr_risedown_widget_bottom_group_btn_txt_hover", "#e4e6ea", "#1f242b"},
    {"ic_clr_risedown_widget_bottom_group_btn_txt_press", "#ff6a6a", "#d02a2a"},
    {"ic_clr_risedown_widget_bottom_group_btn_txt_disable", "#4d5159", "#b9bdc3"},
    {"clr_order_operation_background", "#13161b", "#f7f8fa"},
    // framework widgets
    {"clr_widget_list_background", "#181b21", "#e6e8eb"},
    {"clr_push_button_normal", "#1b1e24", "#eef0f3"},
    {"clr_push_button_hover", "#272b33", "#e1e5ea"},
    {"clr_push_button_press", "#33425e", "#d5e3fb"},
    {"clr_push_button_disable", "#15171b", "#f5f5f5"},
    {"clr_push_button_text", "#c9ccd1", "#262b33"},
    {"clr_push_button_text_disable", "#4d5159", "#b9bdc3"},
    {"clr_radio_button_text", "#9aa0a8", "#4a515b"},
    {"clr_radio_button_text_hover", "#e4e6ea", "#1f242b"},
    {"clr_radio_button_text_checked", "#f2c230", "#c27c00"},
    {"clr_radio_button_ring", "#6b717b", "#9aa0a8"},
    {"clr_radio_button_dot", "#f2c230", "#c27c00"},
    {"clr_resource_fallback", "#808080", "#808080"},
};

// One key with its font size and weight, shared by both themes.
struct FontEntry
{
    const char* key;
    int pixelSize;
    bool bold;
};

const FontEntry fontEntries[] = {
    {"fnt_graph_axis_text", 10, false},
    {"fnt_quote_list_name", 12, false},
    {"fnt_timeline_text_default", 12, false},
    {"fnt_wide_data_item_widet_title_text", 13, false},
    {"fnt_wide_data_item_widet_title_text1", 12, false},
    {"fnt_wide_data_item_widet_title_text2", 16, true},
    {"fnt_push_button_text", 12, false},
    {"fnt_radio_button_text", 12, false},
    {"fnt_resource_fallback", 12, false},
};

// Only the colour column depends on the theme; the fonts come out the same in both tables. Should
// a key be listed twice, the later entry wins, because QHash::insert() replaces the value.
CUiResource::Table* buildTable(bool dark)
{
    auto* table = new CUiResource::Table;
    for (const ColorEntry& e : colorEntries)
        table->colors.insert(QString::fromLatin1(e.key), QColor(QString::fromLatin1(dark ? e.dark : e.light)));
    for (const FontEntry& e : fontEntries)
        table->fonts.insert(QString::fromLatin1(e.key), makeFont(e.pixelSize, e.bold));
    return table;
}

// Built once, never changed, never freed: pointers into them live as long as the process.
const CUiResource::Table& themeTable(int theme)
{
    // The first call builds both tables, whichever theme it asks for. Static initialisation lets
    // one thread build while the others wait, so painting threads may arrive here together.
    static const CUiResource::Table* const dark = buildTable(true);
    static const CUiResource::Table* const light = buildTable(false);
    // Any number other than ThemeLight is answered with the dark table.
    return theme == CUiResource::ThemeLight ? *light : *dark;
}

// One warning per unknown key, and the key's fallback kept for good.
std::mutex& unknownMutex()
{
    static std::mutex mutex;
    return mutex;
}
// The keys already warned about. Only presence counts, the int carries nothing. Hold
// unknownMutex() for every access.
std::map<QString, int>& unknownKeys()
{
    static std::map<QString, int> keys;
    return keys;
}
void warnUnknown(const QString& kind, const QString& key)
{
    std::lock_guard<std::mutex> lock(unknownMutex());
    // emplace() reports true only for a key that was not there yet, so the test and the marking
    // are one step. The kind in front keeps a colour and a font of the same name apart: "colour:x"
    // and "font:x" each get a warning.
    if (unknownKeys().emplace(kind + QLatin1Char(':') + key, 0).second) {
        // Called while painting: a failing appender must not throw into the caller.
        try {
            LOG4CXX_WARN(log4cxx::Logger::getLogger("UiResource"),
                         "unknown " << kind.toStdString() << " key: " << key.toStdString());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "log: a line to logger \"UiResource\" was lost: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "log: a line to logger \"UiResource\" was lost\n");
        }
    }
}

// The registered handlers and the mutex that guards them. The set is ordered by address, so
// handlers are not called in the order they registered, and a handler added twice is held once and
// leaves with a single removal.
struct HandlerRegistry
{
    std::mutex mutex;
    std::set<CUiResourceChangeHandler*> handlers;
};

// Never freed: handlers may end during exit, after static destructors ran.
HandlerRegistry& handlerRegistry()
{
    static HandlerRegistry* const registry = new HandlerRegistry;
    return *registry;
}

} // namespace

CUiResource::CUiResource() = default;

CUiResource::~CUiResource() = default;

const CUiResource::Table* CUiResource::current() const
{
    return &themeTable(m_theme.load(std::memory_order_acquire));
}

const QColor* CUiResource::getColor(const QString& key) const
{
    // The theme is read once per look-up, so the value and the fallback come from the same table
    // even when another thread switches in between.
    const Table* table = current();
    // constFind() never detaches the hash, so threads can read it at the same time. The address
    // handed out points into the table; since nothing is inserted after buildTable(), no rehash
    // can move it.
    auto it = table->colors.constFind(key);
    if (it != table->colors.constEnd())
        return &it.value();
    warnUnknown(QStringLiteral("colour"), key);
    // The result is used without a check against constEnd(), so clr_resource_fallback must stay in
    // colorEntries.
    return &table->colors.constFind(QStringLiteral("clr_resource_fallback")).value();
}

const QFont* CUiResource::getFont(const QString& key) const
{
    const Table* table = current();
    auto it = table->fonts.constFind(key);
    if (it != table->fonts.constEnd())
        return &it.value();
    warnUnknown(QStringLiteral("font"), key);
    // As with the colours, fnt_resource_fallback must stay in fontEntries.
    return &table->fonts.constFind(QStringLiteral("fnt_resource_fallback")).value();
}

CUiResource::Theme CUiResource::theme() const
{
    return static_cast<Theme>(m_theme.load(std::memory_order_acquire));
}

void CUiResource::setTheme(Theme theme)
{
    // exchange() stores the new theme and returns the old one in a single step. Setting the theme
    // that is already current tells nobody, and when two threads set the same new theme only one
    // of them notifies.
    if (m_theme.exchange(theme, std::memory_order_acq_rel) == theme)
        return;
    notifyThemeChanged();
}

void CUiResource::notifyThemeChanged()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no event loop to queue to, so the handlers run on the
    // calling thread. In the queued case the caller carries on before any handler has run.
    if (!app || QThread::currentThread() == app->thread())
        notifyHandlers();
    else
        QMetaObject::invokeMethod(app, &CUiResource::notifyHandlers, Qt::QueuedConnection);
}

void CUiResource::notifyHandlers()
{
    // The loop works on a copy because a handler may create or destroy other handlers while it
    // reacts. That changes the set, which would upset an iteration over it, and takes the same
    // non-recursive mutex, which would deadlock if it were held during the call.
    std::vector<CUiResourceChangeHandler*> handlers;
    {
        std::lock_guard<std::mutex> lock(handlerRegistry().mutex);
        handlers.assign(handlerRegistry().handlers.begin(), handlerRegistry().handlers.end());
    }
    for (CUiResourceChangeHandler* handler : handlers) {
        // A handler destroyed by an earlier handler's reaction is skipped.
        {
            std::lock_guard<std::mutex> lock(handlerRegistry().mutex);
            if (!handlerRegistry().handlers.count(handler))
                continue;
        }
        handler->themeChanged();
    }
}

QStringList CUiResource::colorKeys() const
{
    QStringList keys = current()->colors.keys();
    // QHash returns its keys in no defined order; sorting makes the list repeatable.
    keys.sort();
    return keys;
}

QStringList CUiResource::fontKeys() const
{
    QStringList keys = current()->fonts.keys();
    keys.sort();
    return keys;
}

// The handler must not be null, as notifyHandlers() calls through the pointer unchecked. The
// registry does not own it, so it has to be unregistered before it is destroyed.
void CUiResource::registerHandler(CUiResourceChangeHandler* handler)
{
    std::lock_guard<std::mutex> lock(handlerRegistry().mutex);
    handlerRegistry().handlers.insert(handler);
}

// Removing a handler that is not registered does nothing.
void CUiResource::unregisterHandler(CUiResourceChangeHandler* handler)
{
    std::lock_guard<std::mutex> lock(handlerRegistry().mutex);
    handlerRegistry().handlers.erase(handler);
}
