#pragma once

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>

// Keys as the X11 platform hands them to Qt: each event goes to the window with the focus at
// that moment, or to an open menu and carries the X server's time. A held key repeats as a release and a press at
// one time, which a busy machine delivers unmarked as repeats (Qt marks the pair only when the
// press is already queued behind the release).
class Keyboard
{
public:
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_time += 80;
        send(QEvent::KeyPress, key, modifiers);
    }

    void release(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_time += 80;
        send(QEvent::KeyRelease, key, modifiers);
    }

    // One repeat of a held key.
    void repeat(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_time += 33;
        send(QEvent::KeyRelease, key, modifiers);
        send(QEvent::KeyPress, key, modifiers);
    }

    // Holds key down for a press, repeats and a release, one event at a time from the event loop,
    // a few milliseconds apart, so that whatever a press brings up (a box with its own modal
    // loop) comes up and takes the focus on the way. then runs once the key is up, inside any
    // modal loop the hold left open. Returns at once.
    void hold(Qt::Key key, int repeats, std::function<void()> then,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        auto held = std::make_shared<const Held>(Held{this, key, modifiers, repeats, then});
        QTimer::singleShot(0, [held] { step(held, 0); });
    }

private:
    struct Held
    {
        Keyboard *keyboard;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int repeats;
        std::function<void()> then;
    };

    static void step(const std::shared_ptr<const Held> &held, int done)
    {
        // The next step is due before this one's event is delivered, which may open a box
        // whose modal loop then runs it.
        if (done <= held->repeats)
            QTimer::singleShot(5, [held, done] { step(held, done + 1); });
        Keyboard &keyboard = *held->keyboard;
        if (done == 0) {
            keyboard.press(held->key, held->modifiers);
        } else if (done <= held->repeats) {
            keyboard.repeat(held->key, held->modifiers);
        } else {
            keyboard.release(held->key, held->modifiers);
            held->then();
        }
    }

    void send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            target(), m_time, type, key, modifiers, textOf(key));
    }

    // An open menu holds the keyboard, as X11 grabs it for the menu's window.
    static QWindow *target()
    {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
            if ((*it)->type() == Qt::Popup && (*it)->isVisible())
                return *it;
        }
        return QGuiApplication::focusWindow();
    }

    static QString textOf(Qt::Key key)
    {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("\r");
        case Qt::Key_Escape:
            return QStringLiteral("\x1b");
        default:
            return key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde ? QString(QChar(key)).toLower()
                                                                     : QString();
        }
    }

    // One clock for every keyboard of the test program, as the X server has one.
    static inline ulong m_time = 1000;
};
