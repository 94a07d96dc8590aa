#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWindow;

// One press of a key, one action, in the window that had the focus when the key went down.
//
// A held key repeats as pairs of a release and a press. X11 marks such a pair as a repeat only
// when the press is already queued behind the release; on a busy machine it is not, and the
// repeat looks like the user letting go and pressing again. What the window system does say is
// the time: a repeat's release and the press after it carry one timestamp, which a person's
// release and next press never share. Repeats reach the window the key went down in marked as
// repeats (text fields type them again; no button takes them), fire no shortcut, and reach no
// other window: one that came up or took the focus since, a box in front included, nor any
// window of ours when the key went down while another program had the focus.
class HeldKeys final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeldKeys)

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Key
    {
        QPointer<QWindow> window; // where it last went down afresh
        ulong pressedAt = 0;
        ulong releasedAt = 0;
        bool pressed = false;
        bool released = false;
        bool repeating = false; // the last press was a repeat
    };

    bool filterPress(QWindow *window, QKeyEvent *event, Key &key);

    QHash<int, Key> m_keys;
};
