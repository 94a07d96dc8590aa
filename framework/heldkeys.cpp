#include "framework/heldkeys.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

namespace {

bool isClickKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
           key == Qt::Key_Select;
}

// The window a menu drops from: a menu is a window of its own, which holds the keyboard while
// it is open.
const QWindow *owner(const QWindow *window)
{
    while (window->type() == Qt::Popup && window->transientParent())
        window = window->transientParent();
    return window;
}

// Whether a key that went down in home may act in window: the same one, or another menu of the
// same window, which a held arrow opens one after another.
bool sameWindow(const QWindow *home, const QWindow *window)
{
    return home == window || (home && home->type() == Qt::Popup && window->type() == Qt::Popup &&
                              owner(home) == owner(window));
}

} // namespace

bool HeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    // A key that goes down while another program has the focus is never seen here, and its
    // repeats arrive once the focus is back: they belong to no window of ours.
    if (event->type() == QEvent::ApplicationStateChange &&
        static_cast<QApplicationStateChangeEvent *>(event)->applicationState() !=
            Qt::ApplicationActive) {
        for (Key &key : m_keys)
            key.window = nullptr;
        return false;
    }
    // Key events reach a window first, and only then its focus widget.
    if (!watched->isWindowType())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto *window = static_cast<QWindow *>(watched);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    if (keyEvent->key() == 0 || keyEvent->key() == Qt::Key_unknown)
        return false;
    Key &key = m_keys[keyEvent->key()];
    if (type != QEvent::KeyRelease)
        return filterPress(window, keyEvent, key);
    key.released = true;
    key.releasedAt = keyEvent->timestamp();
    return false;
}

bool HeldKeys::filterPress(QWindow *window, QKeyEvent *event, Key &key)
{
    // A press comes as a shortcut override first and then as the press itself, both with its
    // time; a shortcut that fires takes the press, which then never comes.
    if (!key.pressed || key.pressedAt != event->timestamp()) {
        key.pressed = true;
        key.pressedAt = event->timestamp();
        key.repeating =
            event->isAutoRepeat() || (key.released && key.releasedAt == event->timestamp());
        if (!key.repeating)
            key.window = window;
    }
    if (!key.repeating)
        return false;
    // A repeat fires no shortcut (an accepted override keeps it from them) and does nothing
    // in another window.
    if (event->type() == QEvent::ShortcutOverride || !sameWindow(key.window, window)) {
        event->accept();
        return true;
    }
    // A focused push button clicks on every Return, repeat or not.
    if (isClickKey(event->key()) && qobject_cast<QAbstractButton *>(window->focusObject())) {
        event->accept();
        return true;
    }
    if (event->isAutoRepeat())
        return false;
    QKeyEvent repeat(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                     event->nativeVirtualKey(), event->nativeModifiers(), event->text(), true,
                     event->count(), event->device());
    repeat.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(window, &repeat);
    event->setAccepted(repeat.isAccepted());
    return true;
}
