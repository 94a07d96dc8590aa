#include "framework/editfield.h"
#include "message/window1.h"
#include "tests/support/messagewindow.h"
#include "tests/support/recordingservices.h"
#include "tests/support/testhome.h"

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QStyleHints>
#include <QTest>
#include <QTimer>

using namespace MessageWindow;

namespace {

enum class Field { Plain, Secret };

} // namespace

// Text dragged with the mouse from one field of the main window into another, or within one,
// carried the way Qt carries a drag inside one program: the field that starts it runs QDrag::exec,
// whose own event loop takes the pointer's moves and its release as the window receives them from
// the mouse, and the field deletes what it sent when the drop answers that it was moved. The
// offscreen platform ends every drag at once, unanswered; this test runs on the minimal platform,
// whose drag is Qt's own.
class tst_messagedrag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();

    void dragBetweenFields_data();
    void dragBetweenFields();

private:
    EditField *field(Field which) const;
    // Selects [start, end) of from, presses the button inside the selection and drags it to
    // the place before the character `at` of to, where the button is let go. Why it could not,
    // or nothing. whileOver: what the target answered the last move before the drop, which a
    // program dragging from outside takes for what the drop did.
    QString drag(Field from, int start, int end, Field to, int at, Qt::DropAction *whileOver);

    TestHome m_home;
    RecordingServices m_services;
    Window1 *m_window = nullptr;
};

EditField *tst_messagedrag::field(Field which) const
{
    return which == Field::Plain ? m_window->InnocentText : m_window->SecretText;
}

void tst_messagedrag::init()
{
    m_services.clear();
    m_window = openFresh();
}

void tst_messagedrag::cleanupTestCase()
{
    if (Window1 *window = Window1::openInstance())
        window->close();
}

QString tst_messagedrag::drag(Field from, int start, int end, Field to, int at,
                              Qt::DropAction *whileOver)
{
    EditField *source = field(from);
    EditField *target = field(to);
    QTextCursor selection = source->textCursor();
    selection.setPosition(start);
    selection.setPosition(end, QTextCursor::KeepAnchor);
    source->setTextCursor(selection);
    source->setFocus();

    // Where a character of a field stands in the window, from its cursor's place: the middle
    // of its left edge.
    QWindow *window = m_window->windowHandle();
    bool inView = true;
    auto place = [&](EditField *text, int position) {
        QTextCursor cursor(text->document());
        cursor.setPosition(position);
        const QPoint inViewport = text->cursorRect(cursor).center();
        inView = inView && text->viewport()->rect().contains(inViewport);
        return text->viewport()->mapTo(m_window, inViewport);
    };
    const QPoint pressed = place(source, (start + end) / 2) + QPoint(1, 0);
    const QPoint over = place(target, at);
    if (!inView)
        return QStringLiteral("a place to press or let go lies outside its field's view");

    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, pressed);
    // Runs inside the drag's own event loop.
    bool dropped = false;
    QTimer::singleShot(0, this, [&] {
        auto *running = source->viewport()->findChild<QDrag *>();
        if (!running)
            return;
        // Over the selection it starts from, a field answers a drag as a move; the drag says
        // only what changes from there.
        *whileOver = Qt::MoveAction;
        connect(running, &QDrag::actionChanged, this,
                [whileOver](Qt::DropAction action) { *whileOver = action; });
        QTest::mouseMove(window, over);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, over);
        dropped = true;
    });
    // Moved further than a click may wander, the press becomes a drag.
    const int beyond = QGuiApplication::styleHints()->startDragDistance() + 5;
    QTest::mouseMove(window, pressed + QPoint(beyond, 0));
    if (!dropped)
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, pressed);
    // The drag holds the button's release back until its loop has ended.
    QCoreApplication::processEvents();
    return dropped ? QString() : QStringLiteral("no drag began");
}

void tst_messagedrag::dragBetweenFields_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<Field>("from");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<Field>("to");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("plainAfter");
    QTest::addColumn<QString>("secretAfter");
    QTest::addColumn<Qt::DropAction>("whileOver");

    const QString oak = QStringLiteral("Meet me at the old oak tree");
    const QString digits = QStringLiteral("0123456789");
    const QString a75(75, u'a');
    const QString a70(70, u'a');
    const QString a65(65, u'a');
    const QString abcde = QStringLiteral("abcde");
    const QString x35(35, u'x');

    // Cut by the limit, a drop takes nothing from the field it came from.
    QTest::newRow("the whole plain message into a full secret")
        << oak << a75 << Field::Plain << 0 << 27 << Field::Secret << 10 << oak << a75
        << Qt::CopyAction;
    QTest::newRow("ten digits into a secret with room for five")
        << digits << a70 << Field::Plain << 0 << 10 << Field::Secret << 0 << digits
        << QStringLiteral("01234") + a70 << Qt::CopyAction;
    // What fits whole moves, as everywhere else.
    QTest::newRow("ten digits into a secret with room for ten")
        << digits << a65 << Field::Plain << 0 << 10 << Field::Secret << 0 << QString()
        << digits + a65 << Qt::MoveAction;
    QTest::newRow("a word of the plain message into the secret")
        << oak << QString() << Field::Plain << 15 << 19 << Field::Secret << 0
        << QStringLiteral("Meet me at the oak tree") << QStringLiteral("old ") << Qt::MoveAction;
    QTest::newRow("within a full secret")
        << QString() << abcde + QString(70, u'x') << Field::Secret << 0 << 5 << Field::Secret << 40
        << QString() << x35 + abcde + x35 << Qt::MoveAction;
    QTest::newRow("part of a full secret into the plain message")
        << oak << abcde + QString(70, u'x') << Field::Secret << 0 << 5 << Field::Plain << 27
        << oak + abcde << QString(70, u'x') << Qt::MoveAction;
}

void tst_messagedrag::dragBetweenFields()
{
    QFETCH(QString, plain);
    QFETCH(QString, secret);
    QFETCH(Field, from);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(Field, to);
    QFETCH(int, at);
    QFETCH(QString, plainAfter);
    QFETCH(QString, secretAfter);
    QFETCH(Qt::DropAction, whileOver);
    m_window->InnocentText->setText(plain);
    m_window->SecretText->setText(secret);

    Qt::DropAction answered = Qt::IgnoreAction;
    const QString failure = drag(from, start, end, to, at, &answered);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(answered, whileOver);

    QCOMPARE(m_window->InnocentText->text(), plainAfter);
    QCOMPARE(m_window->SecretText->text(), secretAfter);
    QCOMPARE(m_window->NoSecretTxt->text(), QString::number(secretAfter.size()));
}

QTEST_MAIN(tst_messagedrag)
#include "tst_messagedrag.moc"
