// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// CUiResource: theme colours and fonts by key.
#include "wdv_host_export.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <QStringList>

#include <atomic>

class CUiResourceChangeHandler;

/// Theme colours and fonts by key: every paint of the panels looks its colours
/// and fonts up here, on the GUI thread and on the formula service's threads
/// (the chart cache is painted there).
///
/// A host replaces the theme by deriving from CUiResource, overriding
/// getColor() and getFont() and installing its object with
/// CSingletonT<CUiResource>::setInstance(); keys it does not know it passes to
/// the base. Its look-ups must be safe from any thread and its pointers must
/// stay valid while the object is installed.
///
/// Each built-in theme is an immutable table built once; a switch only changes
/// which table answers, so a pointer taken before a switch keeps reading the
/// old, consistent value while worker threads that paint never race the
/// switch. Returned pointers stay valid for the life of the process. An
/// unknown key never yields null: it answers a fallback and logs one warning
/// per key.
///
/// Change handlers register themselves for their whole life; the list is
/// process-wide, so a handler is told of a switch whichever resource object
/// is installed when it is made or destroyed. Handlers are always called on
/// the GUI thread.
///
/// @code
/// class HouseColours : public CUiResource
/// {
/// public:
///     const QColor* getColor(const QString& key) const override
///     {
///         const auto it = colours.constFind(key);   // filled before it is installed, then never changed
///         return it != colours.constEnd() ? &it.value() : CUiResource::getColor(key);
///     }
///     QHash<QString, QColor> colours;
/// };
/// HouseColours house;
/// house.colours.insert(QStringLiteral("ic_clr_risedown_widget_rise"), QColor(0xd0, 0x20, 0x20));
/// CSingletonT<CUiResource>::setInstance(&house);
/// CUiResource::notifyThemeChanged();   // panels already shown repaint their kept images
/// @endcode
///
/// @since 0.3
class WDV_HOST_EXPORT CUiResource
{
public:
    /// The two themes.
    enum Theme { ThemeDark = 0, ThemeLight = 1 };

    /// A resource that answers the dark theme.
    CUiResource();
    /// Ends the resource; the theme tables stay.
    virtual ~CUiResource();

    /// Looks a colour up.
    /// @param key a colour key, such as "ic_clr_risedown_widget_bg"
    /// @return its colour in the current theme; a fallback for an unknown key, never null
    virtual const QColor* getColor(const QString& key) const;
    /// Looks a font up.
    /// @param key a font key, such as "fnt_quote_list_name"
    /// @return its font in the current theme; a fallback for an unknown key, never null
    virtual const QFont* getFont(const QString& key) const;

    /// The built-in theme that answers.
    /// @return the current theme
    Theme theme() const;
    /// Switches the built-in theme at once and calls notifyThemeChanged().
    /// @param theme the theme to answer with
    void setTheme(Theme theme);

    /// The colour keys of the built-in theme.
    /// @return every key the current theme defines, sorted
    QStringList colorKeys() const;
    /// The font keys of the built-in theme.
    /// @return every font key the current theme defines, sorted
    QStringList fontKeys() const;

    /// Adds a handler to the process-wide list (its constructor does).
    /// @param handler the handler to tell of changes
    void registerHandler(CUiResourceChangeHandler* handler);
    /// Removes a handler from the list (its destructor does).
    /// @param handler the handler to forget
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
