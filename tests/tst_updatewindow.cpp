/*
 * Tests the update window end to end against a LocalHttpServer and a RecordingServices object that
 * logs each message box, dialog, beep and URL launch in order. Each test points the manifest
 * address at a server and opens the window through startCheck. It then waits for the QPointer to
 * go null, which marks the end of the check, and compares the ordered call log. init resets the
 * server and the log, and hooks whileMessageShown to snapshot the window's label and bar. cleanup
 * closes any window left open and reinstalls m_services. That undoes the install(nullptr) that
 * offerDialog and heldKeyLeavesTheOfferUp use to reach the real QMessageBox.
 */
#include "update/updatewindow.h"

#include "framework/application.h"
#include "framework/httpsocket.h"
#include "tests/support/keyboard.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/recordingservices.h"
#include "tests/support/refusedaddress.h"

#include "buildinfo.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Expected texts. The offers name 2.2.0 against the running 2.1.0, so rows for other versions
// derive their text by replacing "2.2.0" in these.
const QString kCurrent =
    QStringLiteral("You are using the current version. No update is available.");
const QString kFreeOffer = QStringLiteral(
    "Version 2.2.0 is now available. (You are using version 2.1.0.) This is a free upgrade. "
    "Would you like to automatically download this update (using your web browser)?");
const QString kPaidOffer = QStringLiteral(
    "Version 2.2.0 is now available. (You are using version 2.1.0.) This is a paid upgrade. "
    "Would you like to automatically download the trial version (using your web browser)?");
const QString kDownload = QStringLiteral("http://www.brinmoor.example/tavrelo-2.2.0.zip");
// Logged entry for a message dialog request, which is the word messageDialog followed by the
// dialog's title.
const QString kOffered = QStringLiteral("messageDialog New version available!");
// Not a service call: startCheck appends it when the window's closed signal fires, so the log
// shows what came before and after closing.
const QString kClosed = QStringLiteral("closed");
// Message expected when the connection to the manifest address is refused.
const QString kRefused = QStringLiteral(
    "There was a communication error with the website. Please try again later. (Code: 3)");

// How the person ends a check that is still waiting.
enum class Dismiss { Click, Return, Escape, CloseBox };

// Builds a manifest body; Free defaults to "Yes" and the download address to kDownload in Latin-1.
// The Description keeps an escaped ampersand, and offer expects "&amp;" to reach the dialog
// unchanged, not decoded.
QByteArray manifest(const QByteArray &version, const QByteArray &free = "Yes",
                    const QByteArray &download = kDownload.toLatin1())
{
    return "<?xml version=\"1.0\"?>\n<Tavrelo>\n"
           "  <CurrentVersion>" +
           version +
           "</CurrentVersion>\n"
           "  <Description>Faster drawing &amp; a new backdrop.</Description>\n"
           "  <Free>" +
           free +
           "</Free>\n"
           "  <DownloadURLOSX>" +
           download + "</DownloadURLOSX>\n</Tavrelo>\n";
}

// Wraps a body in an HTTP/1.0 200 reply with no Content-Length, so under HTTP/1.0 the body runs
// until the connection closes.
QByteArray ok(const QByteArray &body)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + body;
}

// Calls act on the message box once it is up; whatever happens, no box stays up for long.
void whenMessageBoxShows(std::function<void(QMessageBox *)> act)
{
    // The timer has no parent; it schedules its own deletion once it finds a box or the deadline
    // passes. It must be armed before the blocking dialog call, whose own event loop keeps the
    // timer firing.
    auto *poll = new QTimer;
    // Shared so every copy of the lambda reads the same 10-second deadline.
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    QObject::connect(poll, &QTimer::timeout, [poll, deadline, act] {
        // Polled every 10 ms; activeModalWidget is null until the dialog is up.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            act(box);
        } else if (deadline->hasExpired()) {
            poll->deleteLater();
        }
    });
    poll->start(10);
}

} // namespace

// The update window: its design, the request it sends, and what each reply, failure and
// answer to the offer leads to, in the order the person sees it.
class tst_updatewindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void frame();
    void controls_data();
    void controls();
    void request_data();
    void request();
    void reply_data();
    void reply();
    void endlessReplyIsCapped();
    void refused();
    void waitsUntilCancel_data();
    void waitsUntilCancel();
    void failureAfterCloseShowsNothing();
    void offer_data();
    void offer();
    void refusedLaunchBeeps_data();
    void refusedLaunchBeeps();
    void offerDialog_data();
    void offerDialog();
    void heldKeyLeavesTheOfferUp_data();
    void heldKeyLeavesTheOfferUp();

private:
    // The update window as the self-test window's button opens it, shown without a modal
    // loop so the test can go on around it. Its closing is recorded among the calls.
    QPointer<updateWindow> startCheck();

    Application m_app;
    // dialogChoice decides what a message dialog answers, and launches decides whether a URL
    // launch succeeds.
    RecordingServices m_services;
    // reply is what the server sends. after chooses what follows: Hold keeps the request
    // unanswered, and Stream keeps sending.
    LocalHttpServer m_server;
    // Filled by the whileMessageShown hook, because the label and bar can no longer be read once
    // the window has closed.
    QString m_statusWhileMessage;
    // Starts true so a test that expects a hidden bar fails if no message ever came.
    bool m_barVisibleWhileMessage = true;
};

// Runs before every row, so no server reply or logged call carries over.
void tst_updatewindow::init()
{
    m_server.reset();
    m_services.clear();
    // Cancel by default, so a reply row that leads to an offer closes the window without launching
    // anything.
    m_services.dialogChoice = Services::Choice::Cancel;
    m_statusWhileMessage.clear();
    m_barVisibleWhileMessage = true;
    // Runs while a message box is up and reads the open window's state at that moment, for reply
    // to check.
    m_services.whileMessageShown = [this](const QString &) {
        if (updateWindow *window = updateWindow::openInstance()) {
            m_statusWhileMessage = window->StaticText1->text();
            m_barVisibleWhileMessage = window->ProgressBar1->isVisible();
        }
    };
    // Each test goes to m_server unless it sets its own address, as request and refused do.
    updateWindow::setManifestAddress(m_server.address());
}

void tst_updatewindow::cleanup()
{
    // Covers rows that failed or held the window open.
    if (updateWindow *window = updateWindow::openInstance())
        window->close();
    // Closing can be deferred; the next test's instance() must not get this window back.
    QTRY_VERIFY(!updateWindow::openInstance());
    // A QCOMPARE that fails returns early, so a test that installed nullptr may not have restored
    // m_services itself.
    Services::install(&m_services);
}

QPointer<updateWindow> tst_updatewindow::startCheck()
{
    // The QPointer goes null when the window is deleted, which is how callers wait for the check
    // to end.
    QPointer<updateWindow> window = updateWindow::instance();
    // Connected before show so the closing is logged however soon it comes.
    connect(window, &Window::closed, this, [this] { m_services.calls.append(kClosed); });
    window->show();
    return window;
}

void tst_updatewindow::frame()
{
    // Hold keeps the request pending so the window stays open while it is inspected.
    m_server.after = LocalHttpServer::After::Hold;
    QPointer<updateWindow> window = startCheck();
    QCOMPARE(window->windowTitle(), QStringLiteral("Update"));
    QCOMPARE(window->content()->size(), QSize(300, 120));
    QCOMPARE(window->minimumSize(), window->maximumSize()); // not resizable
    // Movable and modal: a close box and a minimise button, no maximise button.
    QVERIFY(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!window->menuWidget()); // no menu bar of its own
    QCOMPARE(window->hp->parent(), window.data());
    // The Cancel button must be reachable by Tab.
    QVERIFY(window->PushButton1->focusPolicy() & Qt::TabFocus);
}

// Geometry is measured in content() coordinates, for example (20, 19) with size 266 x 20 for the
// status label.
void tst_updatewindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    // An empty family is the system font at its standard size.
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");

    QTest::newRow("StaticText1") << QStringLiteral("StaticText1") << QStringLiteral("QLabel")
                                 << QRect(20, 19, 266, 20)
                                 << QStringLiteral("Checking for update...")
                                 << QStringLiteral("Arial") << 12;
    // The bar has no text; an empty family means the row checks only the application's font for
    // that widget.
    QTest::newRow("ProgressBar1") << QStringLiteral("ProgressBar1")
                                  << QStringLiteral("QProgressBar") << QRect(20, 46, 260, 12)
                                  << QString() << QString() << 0;
    QTest::newRow("PushButton1") << QStringLiteral("PushButton1") << QStringLiteral("QPushButton")
                                 << QRect(208, 80, 72, 20) << QStringLiteral("Cancel") << QString()
                                 << 0;
}

void tst_updatewindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);

    m_server.after = LocalHttpServer::After::Hold;
    QPointer<updateWindow> window = startCheck();
    auto *control = window->content()->findChild<QWidget *>(name);
    QVERIFY(control);
    QVERIFY(control->inherits(className.toLatin1()));
    // mapTo turns the control's origin into content() coordinates, so nesting inside other widgets
    // doesn't change the rectangle compared.
    QCOMPARE(QRect(control->mapTo(window->content(), QPoint(0, 0)), control->size()), geometry);
    QVERIFY(control->isVisibleTo(window));
    QVERIFY(control->isEnabled());

    const QFont font = control->font();
    QVERIFY(!font.bold());
    QVERIFY(!font.italic());
    QVERIFY(!font.underline());
    if (family.isEmpty()) {
        // QApplication::font(control) is the font Qt gives that widget's class, so an unchanged
        // font compares equal.
        QCOMPARE(font, QApplication::font(control));
    } else {
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pixelSize(), pixelSize);
    }
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), text);
        // The mask drops vertical alignment bits, so only left alignment is checked.
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(!label->wordWrap());
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), text);
    }
}

// host is the server part as it appears in the address and in the Host header; IPv6 needs
// brackets.
void tst_updatewindow::request_data()
{
    QTest::addColumn<bool>("ipv6");
    QTest::addColumn<QByteArray>("host"); // as the address names it

    QTest::newRow("IPv4") << false << QByteArray("127.0.0.1");
    QTest::newRow("IPv6 in brackets") << true << QByteArray("[::1]");
}

// The one request goes to the host the address names, and the check runs to its end.
void tst_updatewindow::request()
{
    QFETCH(bool, ipv6);
    QFETCH(QByteArray, host);

    // A server of its own, bound to the loopback address of the row's family.
    LocalHttpServer server(ipv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost);
    // On hosts without IPv6 loopback the row is skipped rather than failed.
    if (!server.isListening())
        QSKIP(qPrintable(QStringLiteral("Nothing can listen on %1 here: %2")
                             .arg(QString::fromLatin1(host), server.listenError())));
    const QByteArray serverPart = host + ':' + QByteArray::number(server.port());
    updateWindow::setManifestAddress(
        QString::fromLatin1("http://" + serverPart + "/Updates/tavrelo.xml"));
    server.reply = ok(manifest("2.1.0"));

    QPointer<updateWindow> window = startCheck();
    QTRY_VERIFY_WITH_TIMEOUT(!window, 10000);
    // The exact bytes of the one request: GET of the address's path over HTTP/1.0, Accept,
    // Accept-Language en, and a Host header with the port.
    QCOMPARE(server.requests, QList<QByteArray>{"GET /Updates/tavrelo.xml HTTP/1.0\r\n"
                                                "Accept: */*\r\n"
                                                "Accept-Language: en\r\n"
                                                "Host: " +
                                                serverPart + "\r\n\r\n"});
    // 2.1.0 matches the running version, so only the current-version message appears before
    // closing, and there is no beep.
    QCOMPARE(m_services.calls, (QStringList{QStringLiteral("msgBox ") + kCurrent, kClosed}));
    QCOMPARE(m_services.beeps, 0);
}

// messages lists the message box texts expected; offer is the dialog's expected message, or empty
// when no offer should come.
void tst_updatewindow::reply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("offer");

    // A body with no CurrentVersion gives an empty version, so the text reads "Version  is" with
    // two spaces. A missing Free counts as paid.
    const QString emptyVersionOffer = QStringLiteral(
        "Version  is now available. (You are using version 2.1.0.) This is a paid upgrade. "
        "Would you like to automatically download the trial version (using your web browser)?");

    QTest::newRow("current") << ok(manifest("2.1.0")) << QStringList{kCurrent} << QString();
    // "2.1" counts as current against the running 2.1.0.
    QTest::newRow("2.1 is current") << ok(manifest("2.1")) << QStringList{kCurrent} << QString();
    QTest::newRow("free offer") << ok(manifest("2.2.0", "Yes")) << QStringList() << kFreeOffer;
    QTest::newRow("paid offer") << ok(manifest("2.2.0", "No")) << QStringList() << kPaidOffer;
    // An older version is still offered, as paid because Free is No.
    QTest::newRow("older version offered")
        << ok(manifest("2.0.9", "No")) << QStringList()
        << QString(kPaidOffer).replace(QStringLiteral("2.2.0"), QStringLiteral("2.0.9"));
    // The status line isn't checked, so the 404 page is read as a manifest without a version.
    QTest::newRow("404 page read as a manifest")
        << QByteArray("HTTP/1.0 404 Not Found\r\n\r\n<html><body>Not Found</body></html>")
        << QStringList() << emptyVersionOffer;
    // The redirect isn't followed; the manifest in its body is read.
    QTest::newRow("301 not followed, its body read")
        << "HTTP/1.0 301 Moved Permanently\r\nLocation: /elsewhere.xml\r\n\r\n" + manifest("2.1.0")
        << QStringList{kCurrent} << QString();
    // However the reply is cut (tst_httpreplyparser reads each way), no body closes the
    // window without a word.
    QTest::newRow("closed with nothing sent") << QByteArray() << QStringList() << QString();
    QTest::newRow("headers without a body")
        << QByteArray("HTTP/1.0 200 OK\r\n\r\n") << QStringList() << QString();

    // What a hostile or broken server can send: never a crash, never a hang.
    QTest::newRow("doubled tags, first wins")
        << ok("<CurrentVersion>2.1.0</CurrentVersion><CurrentVersion>9</CurrentVersion>")
        << QStringList{kCurrent} << QString();
    // Tag names match regardless of case, even when the two ends differ.
    QTest::newRow("tags in other case")
        << ok("<CURRENTVERSION>2.1.0</currentversion>") << QStringList{kCurrent} << QString();
    // The control characters after the version don't stop 2.1.0 being read as current.
    QTest::newRow("control characters after the version")
        << ok("<CurrentVersion>2.1.0\a\x1b[31m</CurrentVersion>") << QStringList{kCurrent}
        << QString();
    // The NUL stays in the version and is shown in the offer right after 2.2.0.
    QTest::newRow("NUL inside the version")
        << ok(QByteArray("<CurrentVersion>2.2.0") + '\0' + "</CurrentVersion><Free>No</Free>")
        << QStringList()
        << QString(kPaidOffer)
               .replace(QStringLiteral("2.2.0 "), QStringLiteral("2.2.0") + QChar(0) + u' ');
    // Placeholders in the version are shown literally, not filled in.
    QTest::newRow("placeholders in the version shown as written")
        << ok("<CurrentVersion>%2 %1</CurrentVersion><Free>No</Free>") << QStringList()
        << QString(kPaidOffer).replace(QStringLiteral("2.2.0"), QStringLiteral("%2 %1"));
    // A 100000-digit version is offered in full.
    QTest::newRow("huge version number")
        << ok("<CurrentVersion>" + QByteArray(100000, '9') + "</CurrentVersion>") << QStringList()
        << QString(kPaidOffer).replace(QStringLiteral("2.2.0"), QString(100000, u'9'));
}

// The expected log is each message box, then the offer if any, then the closing, in that order.
void tst_updatewindow::reply()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, messages);
    QFETCH(QString, offer);

    m_server.reply = reply;
    QPointer<updateWindow> window = startCheck();
    QTRY_VERIFY_WITH_TIMEOUT(!window, 10000);
    // The window closes only once the message or the offer is done with.
    QStringList calls;
    for (const QString &message : std::as_const(messages))
        calls.append(QStringLiteral("msgBox ") + message);
    if (!offer.isEmpty())
        calls.append(kOffered);
    calls.append(kClosed);
    QCOMPARE(m_services.calls, calls);
    QCOMPARE(m_services.messages, messages);
    QCOMPARE(m_services.dialogs.size(), offer.isEmpty() ? 0 : 1);
    if (!offer.isEmpty())
        QCOMPARE(m_services.dialogs.first().message, offer);
    if (!messages.isEmpty()) {
        // While the current-version message is up, the window already reads "This version is
        // current." and its bar is hidden.
        QCOMPARE(m_statusWhileMessage, QStringLiteral("This version is current."));
        QVERIFY(!m_barVisibleWhileMessage);
    }
    QCOMPARE(m_services.beeps, 0);
    QVERIFY(m_services.urls.isEmpty());
    // One connection only: no retry after a 404, a redirect or an empty reply.
    QCOMPARE(m_server.connections, 1);
}

// The server keeps sending after the manifest, yet the check must still finish with the
// current-version message. The longer 20-second wait allows for reading up to whatever limit stops
// it.
void tst_updatewindow::endlessReplyIsCapped()
{
    m_server.reply = ok(manifest("2.1.0"));
    m_server.after = LocalHttpServer::After::Stream;
    QPointer<updateWindow> window = startCheck();
    QTRY_VERIFY_WITH_TIMEOUT(!window, 20000);
    QCOMPARE(m_services.messages, QStringList{kCurrent});
}

void tst_updatewindow::refused()
{
    // refusedAddress gives an address whose connections are refused, or an empty string when it
    // can't find one.
    const QString address = refusedAddress(QStringLiteral("/Updates/tavrelo.xml"));
    QVERIFY(!address.isEmpty());
    updateWindow::setManifestAddress(address);

    QPointer<updateWindow> window = startCheck();
    QTRY_VERIFY_WITH_TIMEOUT(!window, 10000);
    // The beep comes first, the window goes once the message is dismissed.
    QCOMPARE(m_services.calls,
             (QStringList{QStringLiteral("beep"), QStringLiteral("msgBox ") + kRefused, kClosed}));
    // The failure beeps once, and no offer dialog is asked for.
    QCOMPARE(m_services.beeps, 1);
    QCOMPARE(m_services.messages, QStringList{kRefused});
    QVERIFY(m_services.dialogs.isEmpty());
}

void tst_updatewindow::waitsUntilCancel_data()
{
    QTest::addColumn<Dismiss>("how");
    QTest::newRow("Cancel clicked") << Dismiss::Click;
    QTest::newRow("Return") << Dismiss::Return;
    QTest::newRow("Escape") << Dismiss::Escape;
    QTest::newRow("close box") << Dismiss::CloseBox;
}

// Each row dismisses a check still waiting for its reply in one of the four ways, then lets the
// reply arrive after the close.
void tst_updatewindow::waitsUntilCancel()
{
    QFETCH(Dismiss, how);

    m_server.after = LocalHttpServer::After::Hold;
    QPointer<updateWindow> window = startCheck();
    // Waits until the request has reached the server and is being held.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.held(), 1, 10000);
    // The extra wait shows that nothing closes the window while the reply is still pending.
    QTest::qWait(100);
    QVERIFY(window);
    QCOMPARE(window->StaticText1->text(), QStringLiteral("Checking for update..."));
    QVERIFY(window->ProgressBar1->isVisible());
    // A maximum of 0 makes the bar a busy indicator with no progress value.
    QCOMPARE(window->ProgressBar1->maximum(), 0);

    // The server answers the moment the window has closed, while the connection still
    // stands: the answer is on its way, and must reach nobody. The closed window is kept
    // here, as a nested loop can hold back its deletion, so the answer meets a closed window
    // rather than none.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    int answered = 0;
    // Connected after startCheck's connection, so kClosed is logged before the answer goes out.
    connect(window, &Window::closed, this,
            [this, &answered] { answered = m_server.answerHeld(ok(manifest("2.2.0"))); });

    switch (how) {
    case Dismiss::Click:
        QTest::mouseClick(window->PushButton1, Qt::LeftButton);
        break;
    case Dismiss::Return:
        QTest::keyClick(window->PushButton1, Qt::Key_Return);
        break;
    case Dismiss::Escape:
        QTest::keyClick(window->PushButton1, Qt::Key_Escape);
        break;
    case Dismiss::CloseBox:
        window->close();
        break;
    }
    // 1 shows the closed signal fired within the click, key or close call itself.
    QCOMPARE(answered, 1);
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(!updateWindow::openInstance());
    // The server's held count drops to 0 once the window's connection is gone.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.held(), 0, 10000);
    // Gives any late handling of the 2.2.0 answer time to show; the log must still hold only the
    // closing, with label and bar untouched.
    QTest::qWait(200);
    QCOMPARE(m_services.calls, QStringList{kClosed});
    QCOMPARE(window->StaticText1->text(), QStringLiteral("Checking for update..."));
    QVERIFY(window->ProgressBar1->isVisibleTo(window));
    // Needed because WA_DeleteOnClose was turned off above.
    delete window;
}

void tst_updatewindow::failureAfterCloseShowsNothing()
{
    // The window is closed at once, so the refusal can only come after the close.
    const QString address = refusedAddress();
    QVERIFY(!address.isEmpty());
    updateWindow::setManifestAddress(address);

    QPointer<updateWindow> window = startCheck();
    window->close();
    QTRY_VERIFY(!window);
    // A late failure must give no beep and no message.
    QTest::qWait(200);
    QCOMPARE(m_services.calls, QStringList{kClosed});
    QCOMPARE(m_services.beeps, 0);
    QVERIFY(m_services.messages.isEmpty());
}

void tst_updatewindow::offer_data()
{
    QTest::addColumn<Services::Choice>("choice");
    QTest::addColumn<QString>("download");
    // What follows the offer, up to the window closing; Go to Website leaves it open.
    QTest::addColumn<QStringList>("after");

    // The rows show what is done to the download address before launching: the scheme is
    // lowercased, surrounding whitespace is trimmed, and an inner blank becomes %20. An existing
    // %20 is kept as it is.
    const QString https = QStringLiteral("https://www.brinmoor.example/tavrelo.zip");
    const QString beep = QStringLiteral("beep");
    auto opens = [](const QString &address) { return QStringLiteral("showURL ") + address; };

    QTest::newRow("cancel") << Services::Choice::Cancel << kDownload << QStringList{kClosed};
    QTest::newRow("action, http") << Services::Choice::Action << kDownload
                                  << QStringList{opens(kDownload), kClosed};
    QTest::newRow("action, https")
        << Services::Choice::Action << https << QStringList{opens(https), kClosed};
    QTest::newRow("action, scheme in capitals")
        << Services::Choice::Action << QStringLiteral("HTTP://www.brinmoor.example/tavrelo.zip")
        << QStringList{opens(QStringLiteral("http://www.brinmoor.example/tavrelo.zip")), kClosed};
    QTest::newRow("action, indented on a line of its own")
        << Services::Choice::Action << QStringLiteral("\n    ") + kDownload + QStringLiteral("\n  ")
        << QStringList{opens(kDownload), kClosed};
    QTest::newRow("action, CR LF and tabs around")
        << Services::Choice::Action << QStringLiteral("\r\n\t") + https + QStringLiteral("\t\r\n")
        << QStringList{opens(https), kClosed};
    QTest::newRow("action, blank inside")
        << Services::Choice::Action << QStringLiteral(" http://www.brinmoor.example/my file.zip")
        << QStringList{opens(QStringLiteral("http://www.brinmoor.example/my%20file.zip")), kClosed};
    QTest::newRow("action, already encoded")
        << Services::Choice::Action << QStringLiteral("http://www.brinmoor.example/my%20file.zip")
        << QStringList{opens(QStringLiteral("http://www.brinmoor.example/my%20file.zip")), kClosed};
    // Nothing to open: a beep says so, and the window goes as it does after a download.
    QTest::newRow("action, file") << Services::Choice::Action
                                  << QStringLiteral("file:///etc/passwd")
                                  << QStringList{beep, kClosed};
    QTest::newRow("action, indented file")
        << Services::Choice::Action << QStringLiteral("\n  file:///etc/passwd\n")
        << QStringList{beep, kClosed};
    QTest::newRow("action, custom scheme")
        << Services::Choice::Action << QStringLiteral("tavrelo-helper://run?x=1")
        << QStringList{beep, kClosed};
    QTest::newRow("action, javascript")
        << Services::Choice::Action << QStringLiteral("javascript:alert(1)")
        << QStringList{beep, kClosed};
    QTest::newRow("action, no scheme")
        << Services::Choice::Action << QStringLiteral("www.brinmoor.example/tavrelo.zip")
        << QStringList{beep, kClosed};
    QTest::newRow("action, no host")
        << Services::Choice::Action << QStringLiteral("http:///x") << QStringList{beep, kClosed};
    QTest::newRow("action, blank in the host")
        << Services::Choice::Action << QStringLiteral("http://www.brin moor.example/x")
        << QStringList{beep, kClosed};
    QTest::newRow("action, empty")
        << Services::Choice::Action << QString() << QStringList{beep, kClosed};
    QTest::newRow("action, only blanks")
        << Services::Choice::Action << QStringLiteral("\n   \n") << QStringList{beep, kClosed};
    // Go to Website opens the build's web site, and the window stays open, so no closing follows.
    QTest::newRow("go to website") << Services::Choice::Alternate << kDownload
                                   << QStringList{opens(QString::fromLatin1(BuildInfo::webSite))};
}

void tst_updatewindow::offer()
{
    QFETCH(Services::Choice, choice);
    QFETCH(QString, download);
    QFETCH(QStringList, after);

    m_services.dialogChoice = choice;
    // The row's address goes into the manifest as UTF-8, exactly as written, whitespace included.
    m_server.reply = ok(manifest("2.2.0", "Yes", download.toUtf8()));
    QPointer<updateWindow> window = startCheck();
    // The offer dialog comes after the reply is read, so the test waits for it.
    QTRY_COMPARE_WITH_TIMEOUT(m_services.dialogs.size(), 1, 10000);

    const Services::MessageDialog &dialog = m_services.dialogs.first();
    QCOMPARE(dialog.title, QStringLiteral("New version available!"));
    QCOMPARE(dialog.message, kFreeOffer);
    QCOMPARE(dialog.explanation, QStringLiteral("Faster drawing &amp; a new backdrop."));
    QCOMPARE(dialog.icon, QMessageBox::Question);
    // Empty captions leave the default action and cancel captions, which offerDialog shows to be
    // OK and Cancel.
    QVERIFY(dialog.actionCaption.isEmpty());
    QVERIFY(dialog.cancelVisible);
    QVERIFY(dialog.cancelCaption.isEmpty());
    QVERIFY(dialog.alternateVisible);
    QCOMPARE(dialog.alternateCaption, QStringLiteral("Go to Website"));

    const QStringList calls = QStringList{kOffered} + after;
    if (choice == Services::Choice::Alternate) {
        // The window stays, its bar hidden and its text as designed, until Cancel.
        QTest::qWait(50);
        QVERIFY(window);
        QCOMPARE(m_services.calls, calls);
        QVERIFY(!window->ProgressBar1->isVisible());
        QCOMPARE(window->StaticText1->text(), QStringLiteral("Checking for update..."));
        // Only the window's own Cancel then closes it.
        QTest::mouseClick(window->PushButton1, Qt::LeftButton);
        QTRY_VERIFY(!window);
        QCOMPARE(m_services.calls, calls + QStringList{kClosed});
    } else {
        QTRY_VERIFY(!window);
        QCOMPARE(m_services.calls, calls);
    }
    QVERIFY(m_services.messages.isEmpty());
}

void tst_updatewindow::refusedLaunchBeeps_data()
{
    QTest::addColumn<Services::Choice>("choice");
    QTest::addColumn<QStringList>("calls");

    const QString beep = QStringLiteral("beep");
    QTest::newRow("action") << Services::Choice::Action
                            << QStringList{kOffered, QStringLiteral("showURL ") + kDownload, beep,
                                           kClosed};
    QTest::newRow("go to website")
        << Services::Choice::Alternate
        << QStringList{kOffered,
                       QStringLiteral("showURL ") + QString::fromLatin1(BuildInfo::webSite), beep};
}

// No browser, or one that refuses the address: a beep, as for an address that can't be
// opened; the window then goes or stays as it does after a launch.
void tst_updatewindow::refusedLaunchBeeps()
{
    // Each row lists the full expected log, offer included.
    QFETCH(Services::Choice, choice);
    QFETCH(QStringList, calls);

    m_services.dialogChoice = choice;
    // The URL launch reports failure, so a beep follows the showURL entry.
    m_services.launches = false;
    m_server.reply = ok(manifest("2.2.0"));
    QPointer<updateWindow> window = startCheck();
    QTRY_COMPARE_WITH_TIMEOUT(m_services.dialogs.size(), 1, 10000);
    // As in offer, Go to Website leaves the window open.
    if (choice == Services::Choice::Alternate) {
        QTest::qWait(50);
        QVERIFY(window);
    } else {
        QTRY_VERIFY(!window);
    }
    QCOMPARE(m_services.calls, calls);
    QVERIFY(m_services.messages.isEmpty());
}

void tst_updatewindow::offerDialog_data()
{
    // press is the caption to click; an empty caption makes the handler press Escape instead.
    QTest::addColumn<QString>("press");
    QTest::addColumn<Services::Choice>("choice");

    QTest::newRow("action button") << QStringLiteral("OK") << Services::Choice::Action;
    QTest::newRow("cancel button") << QStringLiteral("Cancel") << Services::Choice::Cancel;
    QTest::newRow("Go to Website")
        << QStringLiteral("Go to Website") << Services::Choice::Alternate;
    QTest::newRow("Escape") << QString() << Services::Choice::Cancel;
}

// The system's own dialog, as the offer asks for it: the texts shown as written, three
// buttons, each answering as its role says.
void tst_updatewindow::offerDialog()
{
    QFETCH(QString, press);
    QFETCH(Services::Choice, choice);

    Services::MessageDialog dialog;
    dialog.title = QStringLiteral("New version available!");
    // Markup in the message and a file link in the explanation must both be shown as plain text.
    dialog.message = QStringLiteral("Version <b>2.2.0</b> is now available.");
    dialog.explanation = QStringLiteral("<a href=\"file:///etc/passwd\">Update</a> &amp; more");
    dialog.icon = QMessageBox::Question;
    dialog.cancelVisible = true;
    dialog.alternateCaption = QStringLiteral("Go to Website");
    dialog.alternateVisible = true;

    QStringList captions;
    QList<Qt::TextFormat> formats;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenMessageBoxShows([&](QMessageBox *box) {
        title = box->windowTitle();
        icon = box->icon();
        // Only the labels holding the message or explanation are collected, to check their text
        // format.
        for (const QLabel *label : box->findChildren<QLabel *>()) {
            if (label->text() == dialog.message || label->text() == dialog.explanation)
                formats.append(label->textFormat());
        }
        QAbstractButton *pressed = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            // Removing & drops mnemonic markers, so a caption such as "&OK" compares as "OK".
            const QString caption = button->text().remove(u'&');
            captions.append(caption);
            if (caption == press)
                pressed = button;
        }
        if (pressed)
            pressed->click();
        else
            QTest::keyClick(box, Qt::Key_Escape);
    });

    // With nullptr installed, current() gives the services that show a real QMessageBox; this call
    // blocks until the handler answers it.
    Services::install(nullptr);
    const Services::Choice answer = Services::current().messageDialog(dialog);
    Services::install(&m_services);

    QCOMPARE(answer, choice);
    QCOMPARE(title, dialog.title);
    QCOMPARE(icon, QMessageBox::Question);
    captions.sort();
    QCOMPARE(captions, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Go to Website"),
                                    QStringLiteral("OK")}));
    // Both labels must be PlainText, so the bold tag and the link are shown as written.
    QCOMPARE(formats, (QList<Qt::TextFormat>{Qt::PlainText, Qt::PlainText}));
}

void tst_updatewindow::heldKeyLeavesTheOfferUp_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Services::Choice>("choice");

    // Each key must, on a fresh press, give the answer in its row.
    QTest::newRow("Return") << Qt::Key_Return << Services::Choice::Action;
    QTest::newRow("Enter") << Qt::Key_Enter << Services::Choice::Action;
    QTest::newRow("Escape") << Qt::Key_Escape << Services::Choice::Cancel;
    QTest::newRow("Space") << Qt::Key_Space << Services::Choice::Action;
}

// A key held down in the window that brought the offer up (Return on "Check Now") repeats into
// the offer when it comes up: the offer waits for a fresh press, which it then takes.
void tst_updatewindow::heldKeyLeavesTheOfferUp()
{
    QFETCH(Qt::Key, key);
    QFETCH(Services::Choice, choice);

    // An active opener window receives the key press before the offer exists.
    QWidget opener;
    opener.show();
    QVERIFY(QTest::qWaitForWindowActive(&opener));
    Keyboard keyboard;
    // The key goes down before the dialog is opened, as a held Return on the window that asked for
    // the check would.
    keyboard.press(key);
    bool upAfterRepeats = false;
    whenMessageBoxShows([&](QMessageBox *box) {
        // Repeats must go to the box, so the test waits until it has focus.
        QTRY_COMPARE(QGuiApplication::focusWindow(), box->windowHandle());
        // Ten autorepeats and the release must leave the box up.
        for (int i = 0; i < 10; ++i)
            keyboard.repeat(key);
        keyboard.release(key);
        upAfterRepeats = box->isVisible();
        // A fresh press and release is what answers the box.
        keyboard.press(key);
        keyboard.release(key);
    });

    Services::MessageDialog dialog;
    dialog.title = QStringLiteral("New version available!");
    dialog.message = kFreeOffer;
    dialog.cancelVisible = true;
    Services::install(nullptr);
    const Services::Choice answer = Services::current().messageDialog(dialog);
    Services::install(&m_services);

    // The box was still up after the repeats, and the fresh press gave the row's answer.
    QVERIFY(upAfterRepeats);
    QCOMPARE(answer, choice);
}

QTEST_MAIN(tst_updatewindow)
#include "tst_updatewindow.moc"
