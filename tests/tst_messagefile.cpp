/*
 * Tests saving and loading the message picture as a PNG file on the user's Desktop folder. Each
 * test starts from a reset test home, cleared recorded services and a freshly opened main window.
 * It then clicks Save Message or Load Message and checks the recorded messages, the bytes on disk
 * and what the canvas holds and shows. The helpers in the anonymous namespace build PNG bytes by
 * hand or through QImage, list chunk types and read or write whole files, so a test can plant
 * valid, odd or corrupt files and compare them byte for byte. Other tests occupy the file's path
 * with a folder, a pipe, links or a read-only file, drop root's rights through OrdinaryUser, or
 * cap file size in a child process, and then check that a failed save leaves the old file and
 * writes nothing anywhere else.
 */
#include "app/backgroundjpg.h"
#include "framework/canvas.h"
#include "framework/editfield.h"
#include "framework/heldkeys.h"
#include "framework/services.h"
#include "message/module1.h"
#include "message/window1.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/keyboard.h"
#include "tests/support/messagewindow.h"
#include "tests/support/ordinaryuser.h"
#include "tests/support/recordingservices.h"
#include "tests/support/testhome.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace MessageWindow;

namespace {

// The one name both Save and Load use. filePath() joins it to the test home's Desktop each time it
// is called.
const QString kFileName = QStringLiteral("My Message.png");

// Why a save fails.
enum class Failure { NoDesktop, DesktopIsAFile, WriteFailsMidway, ReadOnlyDesktop, ReadOnlyFile };

// What stands at the file's path that is no file.
enum class Occupant { Pipe, LinkToItself, LinkLoop };

// Bitwise CRC-32 with the reflected polynomial 0xedb88320, started from all ones and inverted at
// the end. This is the checksum a PNG chunk stores over its type and data, so hand-made chunks
// pass a decoder's check.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        // For each bit, 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise.
        // The polynomial is therefore XORed in only after a 1 bit is shifted out, with no branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // The final inversion undoes the all-ones start, as the PNG checksum requires.
    return ~crc;
}

// Lays out one PNG chunk: a 4-byte big-endian length of the data alone, the 4-byte type, the data,
// then the CRC over type and data but not the length. For example, an empty IEND chunk comes out
// as 12 bytes.
QByteArray chunk(const char *type, const QByteArray &data)
{
    // QByteArray(type, 4) takes exactly four bytes, so type must be a four-character name. This
    // body is also what the CRC covers.
    QByteArray body = QByteArray(type, 4) + data;
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return out + crc;
}

// A PNG file made by hand: 8-bit RGB, with the given claimed size and raw scan-line data.
QByteArray handMadePng(quint32 width, quint32 height, bool interlaced, const QByteArray &raw)
{
    // IHDR holds 13 bytes: width and height as big-endian 32-bit numbers, then bit depth, colour
    // type, compression, filter and interlace. Bytes 10 and 11 stay zero, the only compression and
    // filter methods PNG defines.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    // Interlace method 1 is Adam7, used by the interlaced row below.
    header[12] = interlaced ? 1 : 0;
    // raw must already hold one filter byte before each scan line. For 8-bit RGB that is 1 + 3 ×
    // width bytes a row, which is what the callers pass.
    const QByteArray zlib = qCompress(raw).mid(4); // without Qt's length prefix
    // Signature, IHDR, a single IDAT and an empty IEND, with no gamma or colour chunks.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) +
           chunk("IEND", {});
}

// Encodes with Qt's PNG writer straight into memory, so tests can plant and compare bytes without
// a temporary file.
QByteArray pngOf(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    return bytes;
}

// Defaults to RGB32, the form screen captures are compared in. Callers pass other formats to get
// alpha, 16-bit, palette or grey files.
QImage filled(QSize size, QColor color, QImage::Format format = QImage::Format_RGB32)
{
    QImage picture(size, format);
    picture.fill(color);
    return picture;
}

// Walks chunks from offset 8, just past the signature. Each step skips 12 + length bytes (length,
// type and CRC fields plus the data), and the walk stops once fewer than 8 bytes remain for a
// length and type. CRCs are not checked.
QStringList pngChunkTypes(const QByteArray &file)
{
    QStringList types;
    for (qsizetype at = 8; at + 8 <= file.size();) {
        const quint32 length = qFromBigEndian<quint32>(file.constData() + at);
        types << QString::fromLatin1(file.mid(at + 4, 4));
        at += 12 + qsizetype(length);
    }
    return types;
}

// A file that cannot be opened reads as empty bytes, so comparing a missing file against expected
// content fails plainly.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opened and every byte was written. WriteOnly truncates a file already
// there.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs act once a message box is up and has the focus, as a key then reaches it.
void whenBoxHasFocus(std::function<void(QWidget *)> act)
{
    // Polls every 5 ms instead of waiting for a signal. The timer deletes itself on the first
    // success or once the 10-second deadline passes; if no focused box has appeared by then, act
    // never runs.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act, deadline = QDeadlineTimer(10000)] {
        QWidget *box = QApplication::activeModalWidget();
        // A visible box is not enough: keys go to the focus window, so it waits until the box's
        // own window has the focus.
        if (box && QGuiApplication::focusWindow() == box->windowHandle()) {
            poll->deleteLater();
            act(box);
        } else if (deadline.hasExpired()) {
            poll->deleteLater();
        }
    });
    poll->start(5);
}

// The target written in the link at path, as it stands there; empty for no link.
QByteArray linkText(const QString &path)
{
    // readlink writes no terminating NUL; the returned count gives the length. A path that is
    // missing or not a link returns -1, and that becomes empty bytes.
    char text[4096];
    const ssize_t n = readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return n > 0 ? QByteArray(text, n) : QByteArray();
}

} // namespace

// "Save Message" and "Load Message" with "My Message.png" on the Desktop.
class tst_messagefile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void roundTripRevealsTheSameSecret();
    void savingTwiceReplacesTheFile();
    void heldKeyActsOnce_data();
    void heldKeyActsOnce();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void fileSizeLimitFailsTheSaveOnly();
    void loadingNoFileDoesNothing();
    void loadsWhatDecodesAndIgnoresTheRest_data();
    void loadsWhatDecodesAndIgnoresTheRest();
    void loadingKeepsTheFieldsAndDrawsThemOver();
    void loadsOnlyARegularFile();
    void savesOnlyOverARegularFile_data();
    void savesOnlyOverARegularFile();
    void savesThroughALink_data();
    void savesThroughALink();
    void followsLinksAsTheKernelDoes_data();
    void followsLinksAsTheKernelDoes();
    void desktopFromUserDirs_data();
    void desktopFromUserDirs();
    void userDirsPipeIsNotRead();
    void noUsableHomeSavesNothing_data();
    void noUsableHomeSavesNothing();

private:
    // Built anew from m_home.desktop() on every call.
    QString filePath() const { return QDir(m_home.desktop()).filePath(kFileName); }

    HeldKeys m_heldKeys; // as the program's application object installs it
    TestHome m_home;
    RecordingServices m_services;
    // Set by init() for each test function and row.
    Window1 *m_window = nullptr;
};

void tst_messagefile::initTestCase()
{
    // Installed once for the whole run, before init() opens the first window.
    qApp->installEventFilter(&m_heldKeys);
}

void tst_messagefile::init()
{
    // The home is reset before the window opens, so the new window starts against a clean Desktop
    // and preferences.
    m_home.reset();
    m_services.clear();
    m_window = openFresh();
}

void tst_messagefile::cleanupTestCase()
{
    // Closes whatever main window is still open once every test has run.
    if (Window1 *window = Window1::openInstance())
        window->close();
}

// The sender's reveal is kept, the file is saved, and then it is loaded in a new window under
// another home. Revealing there must give the same filtered picture.
void tst_messagefile::roundTripRevealsTheSameSecret()
{
    m_window->InnocentText->setText(QStringLiteral("Grandma's cookies were great. ").repeated(8));
    m_window->SecretText->setText(QStringLiteral("Meet me at the tree house at four"));
    enterSeeSecret(m_window);
    // Copied while see-secret is on, before leaving it and before another window replaces the
    // shared value.
    const QImage senderReveal = Module1::FilteredImage;
    leaveSeeSecret(m_window);

    QTest::mouseClick(m_window->SavePNG, Qt::LeftButton);
    QCOMPARE(m_services.messages, QStringList{kMessageSaved});
    const QImage shown = onScreen(m_window);
    // Module1::P must equal what the window shows at the moment of saving.
    QCOMPARE(Module1::P, shown);

    const QByteArray bytes = readAll(filePath());
    // Decoded and converted to RGB32, the form the screen capture is compared in.
    const QImage file = QImage::fromData(bytes, "png").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(file, shown);
    // Pixels only: nothing that would make a reader shift the channel values.
    const QStringList chunks = pngChunkTypes(bytes);
    for (const char *unwanted : {"gAMA", "iCCP", "sRGB", "cHRM"})
        QVERIFY2(!chunks.contains(QLatin1String(unwanted)), unwanted);

    // The friend, with another home and a fresh window, loads it and hovers.
    const QString sent = filePath();
    TestHome friendsHome;
    // Copied into the friend's Desktop. The fresh window's Load must find it there and set it as
    // the backdrop.
    QVERIFY(QFile::copy(sent, QDir(friendsHome.desktop()).filePath(kFileName)));
    Window1 *friendsWindow = openFresh();
    QTest::mouseClick(friendsWindow->LoadPNG, Qt::LeftButton);
    // The backdrop is set by the click itself; the screen is repainted later, hence the retrying
    // compare on the next line.
    QCOMPARE(friendsWindow->Canvas1->backdrop(), shown);
    QTRY_COMPARE(onScreen(friendsWindow), shown);
    enterSeeSecret(friendsWindow);
    QCOMPARE(Module1::FilteredImage, senderReveal);
    QVERIFY(count(senderReveal, QRect(0, 25, 560, 24), isBlack) > 100);
    // Only the sender's save was recorded; the friend's load adds no message.
    QVERIFY(m_services.messages.size() == 1);
}

// Two saves, the second with a longer secret. The file must hold the latest capture, and the
// Desktop must hold only that one file.
void tst_messagefile::savingTwiceReplacesTheFile()
{
    m_window->SecretText->setText(QStringLiteral("first"));
    QTest::mouseClick(m_window->SavePNG, Qt::LeftButton);
    m_window->SecretText->setText(QStringLiteral("second, longer"));
    QTest::mouseClick(m_window->SavePNG, Qt::LeftButton);

    // QStringList(2, kMessageSaved) is two equal entries: one per click.
    QCOMPARE(m_services.messages, QStringList(2, kMessageSaved));
    QCOMPARE(QImage(filePath()).convertToFormat(QImage::Format_RGB32), captured(m_window));
    // Hidden is included so that a leftover temporary or backup file beside it would also show up.
    QCOMPARE(QDir(m_home.desktop()).entryList(QDir::Files | QDir::Hidden), QStringList{kFileName});
}

void tst_messagefile::heldKeyActsOnce_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("fromTheBox");

    // The box closes at the press; the repeats reach the main window, where Return would press
    // "Support Brinmoor" and type into the plain message.
    QTest::newRow("Return held in the saved box") << Qt::Key_Return << true;
    // The first repeat's release clicks the button; the rest reach the box that comes up.
    QTest::newRow("Space held on Save Message") << Qt::Key_Space << false;
}

// One press, one action, however long the key is held and whatever comes up meanwhile: the
// real box waits for a fresh press, and the file is saved once.
void tst_messagefile::heldKeyActsOnce()
{
    QFETCH(Qt::Key, key);
    QFETCH(bool, fromTheBox);
    // With real boxes, the saved message comes up as an actual modal box that key events can
    // reach.
    m_services.realBoxes = true;
    m_window->InnocentText->setText(QStringLiteral("Meet me at the old oak tree"));
    // Key events go to the active window, so the test waits until the main window has become
    // active.
    QVERIFY(QTest::qWaitForWindowActive(m_window));

    Keyboard keyboard;
    bool boxUpAfterHold = false;
    bool done = false;
    // Runs when the hold ends. If a box is up, it records whether it is visible and gives it one
    // fresh press and release. The check at the end then expects no modal box left.
    const auto afterHold = [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxUpAfterHold = box->isVisible();
            keyboard.press(key);
            keyboard.release(key);
        }
        done = true;
    };
    if (fromTheBox) {
        whenBoxHasFocus([&](QWidget *box) {
            // As a window manager does, the main window takes the focus back from the box.
            connect(box, &QObject::destroyed, m_window, [this] {
                QTimer::singleShot(0, m_window, [this] { m_window->activateWindow(); });
            });
            // The hold starts only once the box has the focus, so its first press lands on the
            // box, not on the main window.
            keyboard.hold(key, 30, afterHold);
        });
        // Clicked after the poll is set up, because the box appears during this click.
        QTest::mouseClick(m_window->SavePNG, Qt::LeftButton);
    } else {
        m_window->SavePNG->setFocus();
        keyboard.hold(key, 30, afterHold);
    }
    QTRY_VERIFY(done);

    // Exactly one box call: neither the repeats nor the extra press saved a second time.
    QCOMPARE(m_services.calls, QStringList{QStringLiteral("msgBox ") + kMessageSaved});
    // In the box row, the hold's first press already closed the box, so nothing is up afterwards.
    // In the button row, the box opened by the click is still up and waits for the fresh press.
    QCOMPARE(boxUpAfterHold, !fromTheBox);
    QVERIFY(!QApplication::activeModalWidget());
    // The plain message is unchanged: no repeat was typed into it.
    QCOMPARE(m_window->InnocentText->text(), QStringLiteral("Meet me at the old oak tree"));
}

void tst_messagefile::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<Failure>("how");
    QTest::newRow("no Desktop folder") << Failure::NoDesktop;
    QTest::newRow("Desktop is a file") << Failure::DesktopIsAFile;
    QTest::newRow("write fails midway") << Failure::WriteFailsMidway;
    QTest::newRow("read-only Desktop") << Failure::ReadOnlyDesktop;
    QTest::newRow("read-only file") << Failure::ReadOnlyFile;
}

// An old file of known bytes sits at the path before each way of failing is set up. The save must
// fail and leave it byte for byte, or, where no Desktop folder exists, write nothing anywhere
// else.
void tst_messagefile::failedSaveKeepsTheOldFile()
{
    QFETCH(Failure, how);
    const QString desktop = m_home.desktop();
    const QByteArray old = pngOf(filled(QSize(560, 130), QColor(1, 2, 3)));
    QVERIFY(writeAll(filePath(), old));
    m_window->InnocentText->setText(QStringLiteral("Something new ").repeated(20));

    // Held here and reset right after the click, so the size cap covers only the save.
    std::optional<FileSizeLimit> limit;
    switch (how) {
    case Failure::NoDesktop:
        QVERIFY(QDir(desktop).removeRecursively());
        break;
    case Failure::DesktopIsAFile:
        QVERIFY(QDir(desktop).removeRecursively());
        QVERIFY(writeAll(desktop, "not a folder"));
        break;
    case Failure::WriteFailsMidway:
        // As a full disk would: writes beyond a few bytes fail.
        limit.emplace(64);
        break;
    case Failure::ReadOnlyDesktop:
        // Root ignores mode bits, so the save would succeed and the row would prove nothing.
        if (geteuid() == 0)
            QSKIP("permissions do not bind root");
        // Owner read and search only, with no write, so no file can be created, renamed or removed
        // in the folder.
        QFile::setPermissions(desktop, QFile::ReadOwner | QFile::ExeOwner);
        break;
    case Failure::ReadOnlyFile:
        QVERIFY(QFile::setPermissions(filePath(),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        break;
    }

    {
        // A file's mode binds root only once it is another user.
        std::optional<OrdinaryUser> user;
        // The ordinary user lasts only for this block, so it ends right after the click.
        if (how == Failure::ReadOnlyFile) {
            user.emplace(m_home.path());
            QVERIFY(user->ok());
        }
        QTest::mouseClick(m_window->SavePNG, Qt::LeftButton);
    }
    // The cap is lifted before the checks read files back.
    limit.reset();
    // Owner write is given back so the Desktop can be listed and later removed. It does no harm in
    // the rows that never changed it.
    QFile::setPermissions(desktop, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // In the no-Desktop and Desktop-is-a-file rows there is no folder, so the old file cannot be
    // checked. The plain file at the Desktop's path is removed, and the test checks instead that
    // nothing landed in the home or the current folder.
    const bool desktopWasFolder = QFileInfo(desktop).isDir();
    if (!desktopWasFolder)
        QFile::remove(desktop);

    QCOMPARE(m_services.messages, QStringList{kSaveFailed});
    // Even though the save failed, the window's picture still matches a fresh capture.
    QCOMPARE(Module1::P, captured(m_window));
    if (desktopWasFolder) {
        QCOMPARE(readAll(filePath()), old);
        // Only the old file remains: no partial or temporary file is left beside it.
        QCOMPARE(QDir(desktop).entryList(QDir::Files | QDir::Hidden), QStringList{kFileName});
    } else {
        // Nothing was written elsewhere instead.
        QVERIFY(!QFile::exists(QDir(m_home.path()).filePath(kFileName)));
        QVERIFY(!QFile::exists(QDir::current().filePath(kFileName)));
    }
}

// A file-size limit below the picture's size, as shared and school machines set with
// ulimit -f: the program as it starts gets the write's error, not the signal that would end it.
// The save fails, the old file stays, and the run goes on to save the preferences at Quit.
void tst_messagefile::fileSizeLimitFailsTheSaveOnly()
{
    // Runs the separate save-and-quit program the build names, under a 1024-byte file-size cap,
    // and reads its standard output.
    const QByteArray old = pngOf(filled(QSize(560, 130), QColor(1, 2, 3)));
    QVERIFY(writeAll(filePath(), old));
    const QString preferences = QDir(m_home.preferences()).filePath(QStringLiteral("tavrelo.txt"));

    QProcess program;
    program.setProgram(QStringLiteral(TAVRELO_SAVE_AND_QUIT));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The modifier runs in the child after fork and before exec, so only the program under test
    // gets these settings.
    program.setChildProcessModifier([] {
        // As "ulimit -f 1" in a shell leaves the programs it starts.
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        // Reset to the default action, which ends the process. An ignored signal in the test
        // runner would otherwise carry across exec, so only the program's own handling can keep it
        // alive.
        sigaction(SIGXFSZ, &byDefault, nullptr);
        rlimit limit = {};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered, to 1024 bytes, the one 1024-byte block of "ulimit -f 1";
        // the hard limit stays.
        limit.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    program.start();
    QVERIFY(program.waitForFinished(120000));

    QVERIFY2(program.exitStatus() == QProcess::NormalExit,
             qPrintable(QStringLiteral("ended by signal %1").arg(program.exitCode())));
    QCOMPARE(program.exitCode(), 0);
    // Standard output holds exactly the failure text: one failed save and nothing else printed.
    QCOMPARE(program.readAllStandardOutput(), QByteArray("Save Failed!\n"));
    QCOMPARE(readAll(filePath()), old);
    QCOMPARE(QDir(m_home.desktop()).entryList(QDir::Files | QDir::Hidden), QStringList{kFileName});
    // The preferences written at Quit begin with the window-position key, showing that the run
    // went on past the failed save.
    QVERIFY(readAll(preferences).startsWith("#Window1Position "));
}

// Two loads: the first with an empty Desktop, the second with the Desktop folder gone. Neither may
// show a message, change the backdrop from the default image, or change the screen.
void tst_messagefile::loadingNoFileDoesNothing()
{
    m_window->InnocentText->setText(QStringLiteral("still here"));
    const QImage before = onScreen(m_window);
    QTest::mouseClick(m_window->LoadPNG, Qt::LeftButton);
    QVERIFY(QDir(m_home.desktop()).removeRecursively());
    QTest::mouseClick(m_window->LoadPNG, Qt::LeftButton);

    QVERIFY(m_services.messages.isEmpty());
    QCOMPARE(m_window->Canvas1->backdrop(), backgroundjpg());
    QCOMPARE(onScreen(m_window), before);
}

void tst_messagefile::loadsWhatDecodesAndIgnoresTheRest_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each row is written to the file's path and loaded; the test then checks the backdrop against
    // the expected picture.
    QTest::addColumn<QImage>("expected"); // null: the backdrop stays as it was

    // Several colours, so a decode that shifts or drops values would show in the comparison.
    const QImage message = [] {
        QImage picture = filled(QSize(560, 130), Qt::white);
        QPainter g(&picture);
        g.fillRect(10, 5, 200, 10, QColor(254, 254, 254));
        g.fillRect(10, 40, 300, 30, Qt::black);
        return picture;
    }();
    const QByteArray good = pngOf(message);
    QTest::newRow("a message") << good << message;
    QTest::newRow("truncated") << good.left(good.size() / 2) << QImage();
    // 33 bytes is the 8-byte signature plus the complete IHDR chunk (12 + 13 bytes), with no image
    // data at all.
    QTest::newRow("header only") << good.left(33) << QImage();
    // Cut after each chunk but the last: the picture is incomplete without its end.
    for (qsizetype at = 8, n = 1; at + 12 <= good.size(); ++n) {
        const quint32 length = qFromBigEndian<quint32>(good.constData() + at);
        at += 12 + length;
        if (at < good.size())
            QTest::addRow("cut after chunk %lld", qlonglong(n)) << good.left(at) << QImage();
    }
    // Bytes 1 to 3 of the signature are overwritten, leaving its first byte.
    QTest::newRow("wrong signature") << QByteArray(good).replace(1, 3, "PIG") << QImage();
    QTest::newRow("bad CRC of the header") << [&] {
        QByteArray bytes = good;
        // 8 signature + 4 length + 4 type + 13 data = 29, the first byte of the IHDR CRC.
        bytes[29] = char(bytes[29] ^ 0x5a); // the IHDR chunk's CRC
        return bytes;
    }() << QImage();
    // The data holds a single filter byte and one row, far short of the claimed height. The load
    // must keep the old backdrop rather than produce a picture.
    QTest::newRow("claims 100000 by 100000")
        << handMadePng(100000, 100000, false, QByteArray(1 + 3 * 100000, '\0')) << QImage();
    QTest::newRow("empty file") << QByteArray() << QImage();
    QTest::newRow("not a PNG (JPEG)") << [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        message.save(&buffer, "jpg");
        return bytes;
    }() << QImage();
    QTest::newRow("text") << QByteArray("Hello, this is no picture at all.") << QImage();
    QTest::newRow("claims 60000 by 60000")
        << handMadePng(60000, 60000, false, QByteArray(1 + 3 * 60000, '\0')) << QImage();
    // A zero width and height are invalid in IHDR; the data is empty.
    QTest::newRow("claims 0 by 0") << handMadePng(0, 0, false, QByteArray()) << QImage();
    // 2^31 does not fit a signed 32-bit int; the four data bytes cover only a row's filter byte
    // and one pixel.
    QTest::newRow("claims 2^31 wide")
        << handMadePng(0x80000000u, 1, false, QByteArray(4, '\0')) << QImage();

    // Right half opaque blue, bottom-left quarter black at alpha 128, the rest fully transparent.
    // Source mode writes these alphas as given instead of blending them into the transparent fill.
    QImage transparent = filled(QSize(560, 130), QColor(0, 0, 0, 0), QImage::Format_ARGB32);
    {
        QPainter g(&transparent);
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.fillRect(280, 0, 280, 130, QColor(0, 0, 255));
        g.fillRect(0, 65, 140, 65, QColor(0, 0, 0, 128));
    }
    // The expected result of drawing over white: transparency becomes white, blue stays, and
    // half-black over white comes out near 127. The comparison allows 1 either way.
    QImage overWhite = filled(QSize(560, 130), Qt::white);
    {
        QPainter g(&overWhite);
        g.fillRect(280, 0, 280, 130, QColor(0, 0, 255));
        g.fillRect(0, 65, 140, 65, QColor(127, 127, 127));
    }
    QTest::newRow("with alpha, over white") << pngOf(transparent) << overWhite;

    // Sixteen bits a channel must come down to the same 8-bit values.
    QTest::newRow("16 bits a channel")
        << pngOf(filled(QSize(560, 130), QColor(254, 254, 254), QImage::Format_RGBX64))
        << filled(QSize(560, 130), QColor(254, 254, 254));
    // A two-entry palette with every pixel at index 0.
    QImage palette(560, 130, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(254, 254, 254), qRgb(0, 0, 0)});
    palette.fill(0);
    QTest::newRow("palette") << pngOf(palette) << filled(QSize(560, 130), QColor(254, 254, 254));
    QTest::newRow("grey") << pngOf(filled(QSize(560, 130), QColor(254, 254, 254),
                                          QImage::Format_Grayscale8))
                          << filled(QSize(560, 130), QColor(254, 254, 254));

    // 1 by 2, interlaced: pass 1 holds (0,0), pass 7 the second row.
    QImage tiny(1, 2, QImage::Format_RGB32);
    tiny.setPixel(0, 0, qRgb(254, 254, 254));
    tiny.setPixel(0, 1, qRgb(10, 20, 30));
    // Each row is filter byte 0 followed by three RGB bytes, matching the two pixels set on tiny
    // just above.
    QTest::newRow("interlaced") << handMadePng(1, 2, true,
                                               QByteArray("\0\xfe\xfe\xfe\0\x0a\x14\x1e", 8))
                                << tiny;

    // A smaller picture keeps its own size as the backdrop.
    const QImage small = filled(QSize(100, 50), QColor(254, 254, 254));
    QTest::newRow("smaller, from the top-left") << pngOf(small) << small;
    QImage large = filled(QSize(1000, 300), Qt::black);
    // The bottom-right pixel of the top-left 560 × 130 area differs from the rest, so the expected
    // crop is tied to the origin.
    large.setPixel(559, 129, qRgb(254, 254, 254));
    QTest::newRow("larger, its top-left") << pngOf(large) << large.copy(0, 0, 560, 130);
}

void tst_messagefile::loadsWhatDecodesAndIgnoresTheRest()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);
    // writeAll replaces whatever the previous row left at the path.
    QVERIFY(writeAll(filePath(), bytes));

    QTest::mouseClick(m_window->LoadPNG, Qt::LeftButton);
    // Bad files load silently: no message is recorded.
    QVERIFY(m_services.messages.isEmpty());
    if (expected.isNull()) {
        QCOMPARE(m_window->Canvas1->backdrop(), backgroundjpg());
        return;
    }
    const QImage backdrop = m_window->Canvas1->backdrop();
    QCOMPARE(backdrop.size(), expected.size());
    // Pixels are compared one by one with a tolerance rather than with QCOMPARE, because alpha
    // blending may round differently.
    for (int y = 0; y < backdrop.height(); ++y) {
        for (int x = 0; x < backdrop.width(); ++x) {
            const QRgb got = backdrop.pixel(x, y);
            const QRgb want = expected.pixel(x, y);
            // Blending half transparency may round either way.
            if (qAbs(qRed(got) - qRed(want)) > 1 || qAbs(qGreen(got) - qGreen(want)) > 1 ||
                qAbs(qBlue(got) - qBlue(want)) > 1)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QColor(got).name(), QColor(want).name())));
        }
    }
    // Shown from the top-left corner.
    const QRect common = backdrop.rect() & QRect(0, 0, 560, 130);
    QTRY_COMPARE(onScreen(m_window).copy(common), backdrop.copy(common));
}

void tst_messagefile::loadingKeepsTheFieldsAndDrawsThemOver()
{
    // A light, uniform backdrop file, loaded while both fields hold text.
    QVERIFY(writeAll(filePath(), pngOf(filled(QSize(560, 130), QColor(230, 240, 250)))));
    m_window->InnocentText->setText(QStringLiteral("on top"));
    m_window->SecretText->setText(QStringLiteral("also"));
    QTest::mouseClick(m_window->LoadPNG, Qt::LeftButton);

    QCOMPARE(m_window->InnocentText->text(), QStringLiteral("on top"));
    // "also" is four characters, and the count label stays in step with the secret field.
    QCOMPARE(m_window->NoSecretTxt->text(), QStringLiteral("4"));
    // Polled until the new backdrop has been drawn there.
    QTRY_COMPARE(onScreen(m_window).pixel(300, 100), qRgb(230, 240, 250));
    const QImage shown = onScreen(m_window);
    QCOMPARE(shown, captured(m_window));
    // Some dark pixels in that area show that text is still drawn over the light backdrop.
    QVERIFY(count(shown, QRect(20, 20, 100, 20), isDark) > 0);
}

void tst_messagefile::loadsOnlyARegularFile()
{
    // mkpath on the file's own path makes a folder with that name.
    QVERIFY(QDir().mkpath(filePath()));
    QTest::mouseClick(m_window->LoadPNG, Qt::LeftButton);
    QCOMPARE(m_window->Canvas1->backdrop(), backgroundjpg());
    QVERIFY(QDir(filePath()).removeRecursively());

    // A pipe would block the reader until someone writes into it.
    QCOMPARE(mkfifo(QFile::encodeName(filePath()).constData(), 0600), 0);
    QTest::mouseClick(m_window->LoadPNG, Qt::LeftButton);
    QCOMPARE(m_window->Canvas1->backdrop(), backgroundjpg());
    // Neither a folder nor a pipe at the path produces a message.
    QVERIFY(m_services.messages.isEmpty());
}

void tst_messagefile::savesOnlyOverARegularFile_data()
{
    QTest::addColumn<Occupant>("occupant");
    QTest::newRow("pipe") << Occupant::Pipe;
    QTest::newRow("link to itself") << Occupant::LinkToItself;
    QTest::newRow("link loop") << Occupant::LinkLoop;
}

// Left as it is, and the save fails.
void tst_messagefile::savesOnlyOverARegularFile()
{
    QFETCH(Occupant, occupant);
    // The second name of the two-link loop.
    const QString other = QDir(m_home.desktop()).filePath(QStringLiteral("other"));
    switch (occupant) {
    case Occupant::Pipe:
        QCOMPARE(mkfifo(QFile::encodeName(filePath()).constData(), 0600), 0);
        break;
    case Occupant::LinkToItself:
        // A link whose target is its own path; following it fails with too many levels of links.
        QVERIFY(QFile::link(filePath(), filePath()));
        break;
    case Occupant::LinkLoop:
        // These two links point at each other.
        QVERIFY(QFile::link(other, filePath()));
        QVERIFY(QFile::link(filePath(), other));
        break;
    }
    // Empty for the pipe. For the links it is kept to show their targets are unchanged afterwards.
    const QString target = QFile::symLinkTarget(filePath());
    // System lists pipes and dangling links, so the before and after lists show that nothing was
    // added, removed or replaced.
    const QStringList entries = QDir(m_home.desktop()).entryList(QDir::System | QDir::Hidden);

    QTest::mouseClick(m_window->SavePNG, Qt::LeftButton);
    QCOMPARE(m_services.messages, QStringList{kSaveFailed});
    struct stat info = {};
    // lstat does not follow links, so it reports the occupant itself.
    QCOMPARE(lstat(QFile::encodeName(filePath()).constData(), &info), 0);
    QCOMPARE(info.st_mode & S_IFMT, occupant == Occupant::Pipe ? S_IFIFO : S_IFLNK);
    QCOMPARE(QFile::symLinkTarget(filePath()), target);
    QCOMPARE(QDir(m_home.desktop()).entryList(QDir::System | QDir::Hidden), entries);
}

void tst_messagefile::savesThroughALink_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("link to a file") << true;
    QTest::newRow("link to nothing") << false;
}

// The file the link ends in takes the picture; the link stays.
void tst_messagefile::savesThroughALink()
{
    QFETCH(bool, targetExists);
    // Outside the Desktop, in the home.
    const QString target = QDir(m_home.path()).filePath(QStringLiteral("elsewhere.png"));
    // Removed first so that, in the link-to-nothing row, no file is there before the save.
    QFile::remove(target);
    if (targetExists)
        QVERIFY(writeAll(target, pngOf(filled(QSize(560, 130), QColor(1, 2, 3)))));
    QVERIFY(QFile::link(target, filePath()));
    m_window->SecretText->setText(QStringLiteral("through a link"));

    QTest::mouseClick(m_window->SavePNG, Qt::LeftButton);
    QCOMPARE(m_services.messages, QStringList{kMessageSaved});
    // The path is still a link with the same target, not replaced by a regular file.
    QCOMPARE(QFile::symLinkTarget(filePath()), target);
    // In the link-to-nothing row, the save created this file through the link.
    QCOMPARE(QImage(target).convertToFormat(QImage::Format_RGB32), captured(m_window));
    QFile::remove(target);
}

void tst_messagefile::followsLinksAsTheKernelDoes_data()
{
    QTest::addColumn<bool>("linkedDesktop"); // the Desktop a link to real/desk
    QTest::addColumn<QByteArray>("target");  // of the link at the file's path; "$HOME": the home
    QTest::addColumn<QString>("saved");      // in the home, where the picture goes; empty: nowhere
    QTest::addColumn<QString>("readOnly");   // in the home, a picture that stays as it was

    // A relative target leads on from the folder the link really stands in, not from the
    // path the Desktop was found at.
    const QByteArray relative("../shared/My Message.png");
    // The Desktop is a link to real/desk. From there ../shared leads to real/shared, whereas read
    // from home/Desktop the same text would lead to home/shared.
    QTest::newRow("relative link from a linked Desktop")
        << true << relative << QStringLiteral("real/shared/My Message.png") << QString();
    // A read-only picture waits at home/shared, where the link's text leads if resolved from the
    // Desktop's path. It must stay untouched while real/shared takes the picture.
    QTest::newRow("relative link from a linked Desktop, a read-only picture where the text leads")
        << true << relative << QStringLiteral("real/shared/My Message.png")
        << QStringLiteral("shared/My Message.png");
    // An absolute link to a read-only picture: the save fails and the picture stays.
    QTest::newRow("link to a read-only picture elsewhere")
        << false << QByteArray("$HOME/pictures/kept.png") << QString()
        << QStringLiteral("pictures/kept.png");
}

// As an ordinary user, with real links on disk.
void tst_messagefile::followsLinksAsTheKernelDoes()
{
    QFETCH(bool, linkedDesktop);
    QFETCH(QByteArray, target);
    QFETCH(QString, saved);
    QFETCH(QString, readOnly);
    const QDir home(m_home.path());
    const QByteArray old = pngOf(filled(QSize(560, 130), QColor(1, 2, 3)));
    QVERIFY(home.mkpath(QStringLiteral("shared")));
    if (linkedDesktop) {
        // rmdir works only on an empty folder, so the test home's Desktop must still be empty
        // here.
        QVERIFY(home.rmdir(QStringLiteral("Desktop")));
        QVERIFY(home.mkpath(QStringLiteral("real/desk")));
        // The relative text real/desk resolves from the home, where this link stands.
        QCOMPARE(symlink("real/desk", QFile::encodeName(home.filePath(QStringLiteral("Desktop")))),
                 0);
    }
    // $HOME is replaced by the home's path in encoded bytes, giving an absolute target.
    target.replace("$HOME", QFile::encodeName(m_home.path()));
    QCOMPARE(symlink(target.constData(), QFile::encodeName(filePath()).constData()), 0);
    // Creates each named file with the old bytes, making its folders first.
    for (const QString &file : {saved, readOnly}) {
        if (file.isEmpty())
            continue;
        QVERIFY(home.mkpath(QFileInfo(home.filePath(file)).path()));
        QVERIFY(writeAll(home.filePath(file), old));
    }
    if (!readOnly.isEmpty()) {
        QVERIFY(QFile::setPermissions(home.filePath(readOnly),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    m_window->SecretText->setText(QStringLiteral("through links"));

    {
        // As an ordinary user, mode bits bind even when the tests run as root.
        OrdinaryUser user(m_home.path());
        QVERIFY(user.ok());
        QTest::mouseClick(m_window->SavePNG, Qt::LeftButton);
    }
    QCOMPARE(m_services.messages, QStringList{saved.isEmpty() ? kSaveFailed : kMessageSaved});
    if (!saved.isEmpty())
        QCOMPARE(QImage(home.filePath(saved)).convertToFormat(QImage::Format_RGB32),
                 captured(m_window));
    if (!readOnly.isEmpty()) {
        QCOMPARE(readAll(home.filePath(readOnly)), old);
        struct stat info = {};
        QCOMPARE(stat(QFile::encodeName(home.filePath(readOnly)).constData(), &info), 0);
        // Exactly 0444, special bits included: the program changed no permissions on the way.
        QCOMPARE(info.st_mode & 07777, mode_t(0444));
    }
    // The link's text is unchanged byte for byte.
    QCOMPARE(linkText(filePath()), target);
    // Nothing written where the link's text leads from the Desktop's path.
    const QStringList shared = QDir(home.filePath(QStringLiteral("shared"))).entryList(QDir::Files);
    // home/shared holds the file only in the row that put a read-only picture there.
    QCOMPARE(shared, readOnly.startsWith(QLatin1String("shared/")) ? QStringList{kFileName}
                                                                   : QStringList());
}

void tst_messagefile::desktopFromUserDirs_data()
{
    QTest::addColumn<QByteArray>("userDirs");
    QTest::addColumn<QString>("desktop"); // in the home
    // Encoded bytes, to build the absolute "from the root" setting.
    const QByteArray home = QFile::encodeName(m_home.path());
    const QString fallback = QStringLiteral("Desktop");
    const auto file = [](const QByteArray &setting) {
        // One setting line in user-dirs.dirs form, after a comment line.
        return "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=" + setting + "\n";
    };
    QTest::newRow("in the home") << file("\"$HOME/Schreibtisch\"")
                                 << QStringLiteral("Schreibtisch");
    // An absolute path with a trailing slash.
    QTest::newRow("from the root") << file("\"" + home + "/Bureau/\"") << QStringLiteral("Bureau");
    // Invalid by the XDG rules: ignored.
    QTest::newRow("relative") << file("\"relative/dir\"") << fallback;
    QTest::newRow("empty") << file("\"\"") << fallback;
    // As an editor on another system may leave it.
    QTest::newRow("CRLF line ends") << QByteArray("# written by xdg-user-dirs-update\r\n"
                                                  "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\r\n"
                                                  "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\r\n"
                                                  "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\r\n")
                                    << QStringLiteral("Bureau");
    QTest::newRow("the last of two wins") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                        "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n")
                                          << QStringLiteral("Bureau");
}

// The Desktop that user-dirs.dirs names, unless it names none from the root; the file goes
// there and nowhere else.
void tst_messagefile::desktopFromUserDirs()
{
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, desktop);
    const QDir home(m_home.path());
    // All three folders exist, so the file turning up in only one of them shows where it went.
    const QStringList folders{QStringLiteral("Desktop"), QStringLiteral("Schreibtisch"),
                              QStringLiteral("Bureau")};
    for (const QString &folder : folders)
        QVERIFY(home.mkpath(folder));
    // Where a relative setting leads from the current folder.
    const QDir work(m_home.enterWorkFolder());
    // Gives a relative setting somewhere real to land; the folder must still be empty at the end.
    QVERIFY(work.mkpath(QStringLiteral("relative/dir")));
    QVERIFY(
        writeAll(QDir(m_home.preferences()).filePath(QStringLiteral("user-dirs.dirs")), userDirs));

    QTest::mouseClick(m_window->SavePNG, Qt::LeftButton);
    QCOMPARE(m_services.messages, QStringList{kMessageSaved});
    QStringList saved;
    for (const QString &folder : folders) {
        for (const QString &file :
             QDir(home.filePath(folder)).entryList(QDir::Files | QDir::Hidden))
            saved.append(folder + u'/' + file);
    }
    // Exactly one file across the three folders, in the expected one.
    QCOMPARE(saved, QStringList{desktop + u'/' + kFileName});
    QCOMPARE(QImage(QDir(home.filePath(desktop)).filePath(kFileName))
                 .convertToFormat(QImage::Format_RGB32),
             captured(m_window));
    // Nothing was written where a relative setting would lead.
    QVERIFY(QDir(work.filePath(QStringLiteral("relative/dir"))).isEmpty());
}

// A pipe in place of user-dirs.dirs is never opened: opening it would hang the save until
// someone opened it for writing. Here someone tries all along, and notices a reader.
void tst_messagefile::userDirsPipeIsNotRead()
{
    // Found before the pipe is there: finding it reads user-dirs.dirs too.
    const QString saved = filePath();
    // A pipe put in place of user-dirs.dirs.
    const QByteArray pipe =
        QFile::encodeName(QDir(m_home.preferences()).filePath(QStringLiteral("user-dirs.dirs")));
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
    // Atomics, because both the test thread and the writer thread read and set these flags.
    std::atomic<bool> clicked = false;
    std::atomic<bool> opened = false;
    std::thread writer([&] {
        // The writer keeps trying until the click has returned or it has seen a reader.
        while (!clicked && !opened) {
            // Succeeds only while a reader has the pipe open; closing it lets the reader go on.
            if (const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                opened = true;
                ::close(fd);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    });
    QTest::mouseClick(m_window->SavePNG, Qt::LeftButton);
    // Set once the click has returned, which ends the writer's loop.
    clicked = true;
    writer.join();
    // No open ever succeeded: the save never opened the pipe for reading.
    QVERIFY(!opened);
    QCOMPARE(m_services.messages, QStringList{kMessageSaved});
    // The path found before the pipe existed still received the file.
    QVERIFY(QFile::exists(saved));
}

void tst_messagefile::noUsableHomeSavesNothing_data()
{
    // Rows come from TestHome's list of unusable HOME values.
    TestHome::unusableHomes_data();
}

// No Desktop to save to or load from: the save fails, the load does nothing.
void tst_messagefile::noUsableHomeSavesNothing()
{
    QFETCH(QByteArray, home);
    // A message where a relative home leads from the current folder.
    const QDir work(m_home.enterWorkFolder());
    // A plausible home/Desktop in the work folder, where a relative HOME would lead, holding an
    // old file that must stay as it is.
    QVERIFY(work.mkpath(QStringLiteral("home/Desktop")));
    const QString relative = work.filePath(QStringLiteral("home/Desktop/") + kFileName);
    const QByteArray old = pngOf(filled(QSize(560, 130), QColor(1, 2, 3)));
    QVERIFY(writeAll(relative, old));
    // HOME changes after the window has opened, just before Load and Save are clicked.
    m_home.setEnv("HOME", home);
    // Never a file outside the test home, even where the program goes wrong.
    QVERIFY2(m_home.holds(m_home.desktop()), qPrintable(m_home.desktop()));

    QTest::mouseClick(m_window->LoadPNG, Qt::LeftButton);
    // The load leaves the default backdrop.
    QCOMPARE(m_window->Canvas1->backdrop(), backgroundjpg());
    QTest::mouseClick(m_window->SavePNG, Qt::LeftButton);
    QCOMPARE(m_services.messages, QStringList{kSaveFailed});
    // The file under the relative home keeps its old bytes, and its folder holds nothing new.
    QCOMPARE(readAll(relative), old);
    QCOMPARE(
        QDir(work.filePath(QStringLiteral("home/Desktop"))).entryList(QDir::Files | QDir::Hidden),
        QStringList{kFileName});
}

QTEST_MAIN(tst_messagefile)
#include "tst_messagefile.moc"
