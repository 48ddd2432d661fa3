#pragma once
// Theme colours and fonts by key.
//
// Each theme is an immutable table built once; a switch only changes which
// table answers, so a pointer taken before a switch keeps reading the old,
// consistent value while worker threads that paint never race the switch.
// Returned pointers stay valid for the life of the process. An unknown key
// never yields null: it answers a fallback and logs one warning per key.
#include "wdv_host_export.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <atomic>
#include <mutex>
#include <set>

class CUiResourceChangeHandler;

class WDV_HOST_EXPORT CUiResource
{
public:
    enum Theme { ThemeDark = 0, ThemeLight = 1 };

    CUiResource();
    ~CUiResource();

    const QColor* getColor(const QString& key) const;
    const QFont* getFont(const QString& key) const;

    Theme theme() const;
    // Call on the GUI thread: notifies every live change handler.
    void setTheme(Theme theme);

    // Every key the current theme defines (for checks and tools).
    QStringList colorKeys() const;
    QStringList fontKeys() const;

    void registerHandler(CUiResourceChangeHandler* handler);
    void unregisterHandler(CUiResourceChangeHandler* handler);

    struct Table;

private:
    const Table* current() const;

    std::atomic<int> m_theme{ThemeDark};
    mutable std::mutex m_handlersMutex;
    std::set<CUiResourceChangeHandler*> m_handlers;
};
