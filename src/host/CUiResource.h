#pragma once
/// @file
/// Theme colours and fonts by key.
///
/// A host replaces the theme by deriving from CUiResource, overriding
/// getColor() and getFont() and installing its object with
/// CSingletonT<CUiResource>::setInstance(); keys it does not know it passes to
/// the base. Its pointers must stay valid while the object is installed.
///
/// Each theme is an immutable table built once; a switch only changes which
/// table answers, so a pointer taken before a switch keeps reading the old,
/// consistent value while worker threads that paint never race the switch.
/// Returned pointers stay valid for the life of the process. An unknown key
/// never yields null: it answers a fallback and logs one warning per key.
///
/// Change handlers register themselves for their whole life; the list is
/// process-wide, so a handler is told of a switch whichever resource object
/// is installed when it is made or destroyed. Lookups are safe from any
/// thread; handlers are always called on the GUI thread.
#include "wdv_host_export.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <QStringList>

#include <atomic>

class CUiResourceChangeHandler;

/// Theme colours and fonts by key.
class WDV_HOST_EXPORT CUiResource
{
public:
    /// The two themes.
    enum Theme { ThemeDark = 0, ThemeLight = 1 };

    /// A resource that answers the dark theme.
    CUiResource();
    /// Ends the resource; the theme tables stay.
    virtual ~CUiResource();

    /// The colour of @p key in the current theme; a fallback for an unknown key, never null.
    virtual const QColor* getColor(const QString& key) const;
    /// The font of @p key in the current theme; a fallback for an unknown key, never null.
    virtual const QFont* getFont(const QString& key) const;

    /// The current theme.
    Theme theme() const;
    /// Switches at once; notifies every live change handler on the GUI thread
    /// (directly when called there, queued otherwise).
    void setTheme(Theme theme);

    /// Every key the current theme defines (for checks and tools).
    QStringList colorKeys() const;
    /// Every font key the current theme defines.
    QStringList fontKeys() const;

    /// Adds @p handler to the process-wide list of change handlers (its constructor does).
    void registerHandler(CUiResourceChangeHandler* handler);
    /// Removes @p handler from the list (its destructor does).
    void unregisterHandler(CUiResourceChangeHandler* handler);

    /// Tells every live change handler that colours or fonts changed, on the GUI
    /// thread (directly when called there, queued otherwise): a host resource
    /// calls it after it was installed or its answers changed, so that kept
    /// images are painted again.
    static void notifyThemeChanged();

    /// One theme's colours and fonts.
    struct Table;

private:
    const Table* current() const;
    static void notifyHandlers();

    std::atomic<int> m_theme{ThemeDark};
};
