/*
 * Keeps a copy of the system locale's regional values and replaces it when the watched window
 * receives a locale change. The window owns the object as its child, so both end together.
 */
#include "platform/desktop/system_regional_settings.h"

#include "platform/desktop/regional_settings_reader.h"

#include <QEvent>
#include <QWidget>

namespace tormel {

SystemRegionalSettings::SystemRegionalSettings(QWidget &window)
    : QObject(&window), current_(regionalSettingsFrom(QLocale::system()))
{
    window.installEventFilter(this);
}

bool SystemRegionalSettings::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it goes on to the window afterwards.
    if (event->type() == QEvent::LocaleChange)
        current_ = regionalSettingsFrom(QLocale::system());
    return QObject::eventFilter(watched, event);
}

} // namespace tormel
