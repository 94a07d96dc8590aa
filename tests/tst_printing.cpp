/*
 * Tests the help window's Print and Page Setup commands end to end by sending "FilePrint" and
 * "FilePageSetup" through App::dispatchMenu. RecordingServices answers the dialogs through
 * callbacks and records dialog counts and shown messages. printToPdf's callback sends each
 * confirmed print to a PDF file in a temporary directory, and printedPages reads its text runs
 * back, so tests can check page counts, footer label and date, fonts and positions. setPrintClock
 * fixes the moment the footers show. init and cleanup give every test the same start: no stored
 * page setup, cleared services, a cancelled page setup dialog, no PDF file, no help window and the
 * normal clock.
 */
#include "app/app.h"
#include "app/prefmodule.h"
#include "framework/editfield.h"
#include "framework/printersetup.h"
#include "help/help.h"
#include "help/printing.h"
#include "tests/support/pdftext.h"
#include "tests/support/recordingservices.h"
#include "tests/support/testhome.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <numeric>

// Members are constructed in declaration order, so m_home and m_services exist before m_app is
// built.
class tst_printing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void printsOnePagePerBlock_data();
    void printsOnePagePerBlock();
    void printsThePagesAsChosen_data();
    void printsThePagesAsChosen();
    void rangeCountsThePagesAsWrapped_data();
    void rangeCountsThePagesAsWrapped();
    void eachLineOnceAcrossPages_data();
    void eachLineOnceAcrossPages();
    void dateTextTakenAsTheCommandStarts();
    void footerFontByPath_data();
    void footerFontByPath();
    void cancelledPrintPrintsNothing();
    void unwritableOutputIsReported();
    void pageSetupKeepsTheConfirmedSetup();
    void commandsDuringAPrintDoNothing();
    void helpWindowBarRunsTheSameCommands();

private:
    // The person confirms the print dialog with output to a PDF file.
    void printToPdf();
    QList<PdfPage> printedPages() const;
    static QString dateTextOf(const QDateTime &moment);
    static QStringList dateTextsBetween(const QDateTime &first, const QDateTime &last);
    static int blocksOf(EditField *field);
    static QList<int> pageNumbers(const QList<PdfPage> &pages);
    static void compareRuns(const QList<PdfTextRun> &runs, const QList<PdfTextRun> &expected);

    TestHome m_home;
    RecordingServices m_services;
    App m_app;
    QTemporaryDir m_dir;
    // Path every confirmed print writes to; set once in initTestCase and removed before each test.
    QString m_pdf;
    // The layout the printer carried when the print dialog was confirmed, recorded by printToPdf's
    // callback.
    QPageLayout m_seenLayout;
};

void tst_printing::initTestCase()
{
    // Every test writes into this directory, so the whole run stops if it could not be made.
    QVERIFY(m_dir.isValid());
    m_pdf = m_dir.filePath(QStringLiteral("help.pdf"));
    // A default size the Courier path's 10 cannot be mistaken for.
    QFont font = QApplication::font();
    // The stored-setup row of footerFontByPath expects this application font size, so it must
    // differ from Courier's 10.
    font.setPointSize(13);
    QApplication::setFont(font);
}

void tst_printing::init()
{
    // An empty string puts every test on the no-stored-setup path unless it stores one itself.
    prefModule::PageSetup.clear();
    m_services.clear();
    // Page setup dialogs are cancelled unless a test installs its own answer.
    m_services.onPageSetup = [](QPrinter &) { return false; };
    m_services.whileMessageShown = nullptr;
    // A file left by an earlier test would read as this test's output, and tests that print
    // nothing check that the file is absent.
    QFile::remove(m_pdf);
    printToPdf();
}

void tst_printing::cleanup()
{
    if (Help *help = Help::openInstance())
        help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Help::openInstance());
    setPrintClock({});
}

void tst_printing::printToPdf()
{
    // The layout is recorded before the output is redirected, so it shows the setup the print
    // started from; returning true confirms the dialog.
    m_services.onPrint = [this](QPrinter &printer) {
        m_seenLayout = printer.pageLayout();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdf);
        return true;
    };
}

QList<PdfPage> tst_printing::printedPages() const
{
    QFile file(m_pdf);
    // A missing file gives no pages, so a print that wrote nothing reads as zero pages rather than
    // as an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readPdfPages(file.readAll());
}

QString tst_printing::dateTextOf(const QDateTime &moment)
{
    // Time first, then date, both in the locale's short formats and joined by ", ", the form the
    // footers are checked against.
    return QLocale().toString(moment.time(), QLocale::ShortFormat) + QStringLiteral(", ") +
           QLocale().toString(moment.date(), QLocale::ShortFormat);
}

// Every date text from one moment to the other. The short formats show seconds at the finest,
// so one text per second gives them all, across a minute, an hour or midnight.
QStringList tst_printing::dateTextsBetween(const QDateTime &first, const QDateTime &last)
{
    QStringList texts;
    // Starting at the whole second before first makes each step land on a second boundary, so no
    // second up to last is skipped.
    for (QDateTime moment = first.addMSecs(-first.time().msec()); moment <= last;
         moment = moment.addSecs(1)) {
        const QString text = dateTextOf(moment);
        // Neighbouring seconds with the same text are kept once; with a format showing minutes, a
        // three-second span inside one minute gives a single entry.
        if (texts.isEmpty() || texts.back() != text)
            texts.append(text);
    }
    return texts;
}

// How many blocks of 672 points the field's text takes at 72 dots per inch, 492 wide.
int tst_printing::blocksOf(EditField *field)
{
    QImage device(8, 8, QImage::Format_RGB32);
    // 72 / 0.0254 is about 2834.6 dots per metre, rounded to 2835, so one device unit is one point
    // as on the printed page.
    device.setDotsPerMeterX(qRound(72 / 0.0254));
    device.setDotsPerMeterY(qRound(72 / 0.0254));
    QPainter g(&device);
    StyledTextPrinter stp = field->styledTextPrinter(&g, 492);
    int blocks = 0;
    while (!stp.isEOF()) {
        // Draws 672-point blocks from (36, 36) until the text runs out; the count is the number of
        // pages a print should make, and 0 for an empty text.
        stp.DrawBlock(36, 36, 672);
        ++blocks;
    }
    return blocks;
}

// The number each page's footer shows, page by page; 0 for a page without a footer.
QList<int> tst_printing::pageNumbers(const QList<PdfPage> &pages)
{
    static const QRegularExpression label(QStringLiteral("^page (\\d+)$"));
    QList<int> numbers;
    for (const PdfPage &page : pages) {
        // The footer is the last two runs, the label second to last; a page with fewer than two
        // runs gets an empty match and so 0.
        const auto match = page.runs.size() >= 2 ? label.match(page.runs[page.runs.size() - 2].text)
                                                 : QRegularExpressionMatch();
        numbers.append(match.hasMatch() ? match.captured(1).toInt() : 0);
    }
    return numbers;
}

// The same texts in the same fonts at the same places.
void tst_printing::compareRuns(const QList<PdfTextRun> &runs, const QList<PdfTextRun> &expected)
{
    // A failing QCOMPARE returns only from this helper, so callers check QTest::currentTestFailed;
    // equal sizes here keep expected[r] in range.
    QCOMPARE(runs.size(), expected.size());
    for (qsizetype r = 0; r < runs.size(); ++r) {
        QCOMPARE(runs[r].text, expected[r].text);
        QCOMPARE(runs[r].font, expected[r].font);
        QCOMPARE(runs[r].size, expected[r].size);
        QCOMPARE(runs[r].origin, expected[r].origin);
    }
}

void tst_printing::printsOnePagePerBlock_data()
{
    QTest::addColumn<bool>("replaceText");
    QTest::addColumn<QString>("text");

    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines.append(QStringLiteral("Line %1 of a help text that runs over several pages.").arg(i));
    QTest::newRow("the help text") << false << QString();
    // Lines joined with carriage returns become separate paragraphs in the field.
    QTest::newRow("several pages") << true << lines.join(u'\r');
    QTest::newRow("empty text") << true << QString();
}

void tst_printing::printsOnePagePerBlock()
{
    QFETCH(bool, replaceText);
    QFETCH(QString, text);

    // For the help's own text the count is taken after the print, from the window the command
    // opened.
    int blocks = 1;
    if (replaceText) {
        EditField *field = Help::instance()->EditField1;
        field->setText(text);
        // An empty text lays out no block, yet the print still makes one page carrying the footer.
        blocks = qMax(blocksOf(field), 1);
    }
    // The real time is read on both sides of the command so the footer's date can be checked
    // against every text between them.
    const QDateTime before = QDateTime::currentDateTime();
    QCOMPARE(m_app.dispatchMenu(QStringLiteral("FilePrint"), nullptr), std::optional(true));
    const QDateTime after = QDateTime::currentDateTime();

    Help *help = Help::openInstance();
    QVERIFY2(help && help->isVisible(), "the help window stays open");
    if (!replaceText)
        blocks = qMax(blocksOf(help->EditField1), 1);
    // A replacement text must span at least three blocks for page breaks to be exercised.
    if (replaceText && !text.isEmpty())
        QVERIFY(blocks >= 3);

    const QList<PdfPage> pages = printedPages();
    QCOMPARE(pages.size(), blocks);
    QString dateText;
    for (int i = 0; i < pages.size(); ++i) {
        const QList<PdfTextRun> &runs = pages[i].runs;
        QVERIFY(runs.size() >= 2);
        // The footer is drawn last on every page.
        const PdfTextRun &label = runs[runs.size() - 2];
        const PdfTextRun &date = runs.back();
        QCOMPARE(label.text, QStringLiteral("page %1").arg(i + 1));
        // The label and date sit at fixed points, whatever the page's content.
        QCOMPARE(label.origin, QPointF(40, 720));
        QCOMPARE(date.origin, QPointF(100, 720));
        if (i == 0) {
            dateText = date.text;
            // Taken as the command started, however long the printing then took.
            const QStringList texts = dateTextsBetween(before, after);
            QVERIFY2(texts.contains(dateText),
                     qPrintable(dateText + QStringLiteral(" is none of: ") +
                                texts.join(QStringLiteral("; "))));
        }
        QCOMPARE(date.text, dateText);
        // Body runs appear only when there is text; a page of an empty text holds just its two
        // footer runs.
        QCOMPARE(runs.size() > 2, !text.isEmpty() || !replaceText);
    }
    if (!replaceText)
        QVERIFY(pages.front().text().contains(QStringLiteral("Tavrelo")));
    QVERIFY(m_services.messages.isEmpty());
}

void tst_printing::printsThePagesAsChosen_data()
{
    QTest::addColumn<QString>("html");
    // wholePrint is the page count of a print with no range; from and to of 0 mean no range was
    // chosen.
    QTest::addColumn<int>("wholePrint"); // pages
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("reverse");
    // The pages of the whole print, in the order they go out.
    QTest::addColumn<QList<int>>("printed");
    QTest::addColumn<QString>("message");

    // Two lines of 250 points fill a block of 672: three pages, each opening with its number.
    QString three;
    for (const char *line : {"1a", "1b", "2a", "2b", "3a", "3b"})
        three += QStringLiteral("<p style='margin:0; font-size:250pt'>%1</p>").arg(line);
    // An empty message means none is expected.
    const QString none;
    QTest::newRow("all") << three << 3 << 0 << 0 << 1 << true << false << QList<int>{1, 2, 3}
                         << none;
    QTest::newRow("2 to 2") << three << 3 << 2 << 2 << 1 << true << false << QList<int>{2} << none;
    QTest::newRow("1 to 1") << three << 3 << 1 << 1 << 1 << true << false << QList<int>{1} << none;
    QTest::newRow("3 to 3, the last page")
        << three << 3 << 3 << 3 << 1 << true << false << QList<int>{3} << none;
    QTest::newRow("2 to 3") << three << 3 << 2 << 3 << 1 << true << false << QList<int>{2, 3}
                            << none;
    QTest::newRow("2 to 9, past the end")
        << three << 3 << 2 << 9 << 1 << true << false << QList<int>{2, 3} << none;
    // A range starting after the last page prints nothing and says how many pages there are.
    QTest::newRow("4 to 5, beyond the last page")
        << three << 3 << 4 << 5 << 1 << true << false << QList<int>{}
        << QStringLiteral("The help has only 3 pages, so nothing was printed.");
    // An empty text still counts as one page, so page 2 lies beyond it.
    QTest::newRow("2 to 2 of an empty text")
        << QString() << 1 << 2 << 2 << 1 << true << false << QList<int>{}
        << QStringLiteral("The help has only 1 page, so nothing was printed.");

    // A PDF file neither makes copies nor turns the order round: the print does both.
    QTest::newRow("2 copies, collated")
        << three << 3 << 0 << 0 << 2 << true << false << QList<int>{1, 2, 3, 1, 2, 3} << none;
    QTest::newRow("2 copies, not collated")
        << three << 3 << 0 << 0 << 2 << false << false << QList<int>{1, 1, 2, 2, 3, 3} << none;
    QTest::newRow("reversed") << three << 3 << 0 << 0 << 1 << true << true << QList<int>{3, 2, 1}
                              << none;
    QTest::newRow("reversed, 2 copies collated")
        << three << 3 << 0 << 0 << 2 << true << true << QList<int>{3, 2, 1, 3, 2, 1} << none;
    QTest::newRow("reversed, 2 copies not collated")
        << three << 3 << 0 << 0 << 2 << false << true << QList<int>{3, 3, 2, 2, 1, 1} << none;
    QTest::newRow("2 to 3 reversed")
        << three << 3 << 2 << 3 << 1 << true << true << QList<int>{3, 2} << none;
    QTest::newRow("2 to 3, 2 copies collated")
        << three << 3 << 2 << 3 << 2 << true << false << QList<int>{2, 3, 2, 3} << none;
    QTest::newRow("2 to 9 past the end, 2 copies not collated")
        << three << 3 << 2 << 9 << 2 << false << false << QList<int>{2, 2, 3, 3} << none;
    QTest::newRow("1 to 1, 3 copies")
        << three << 3 << 1 << 1 << 3 << true << false << QList<int>{1, 1, 1} << none;
    QTest::newRow("3 to 3 reversed, 2 copies")
        << three << 3 << 3 << 3 << 2 << false << true << QList<int>{3, 3} << none;
}

// A page printed from a range, in another order or as a copy is the page of that number in
// the whole print: its text, its footer, its fonts, at the same places. A range beyond the
// last page prints nothing at all, not a blank page, and says why.
void tst_printing::printsThePagesAsChosen()
{
    QFETCH(QString, html);
    QFETCH(int, wholePrint);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, reverse);
    QFETCH(QList<int>, printed);
    QFETCH(QString, message);

    Help::instance()->EditField1->setHtml(html);
    const QDateTime chosen(QDate(2031, 3, 9), QTime(9, 5));
    // A fixed clock gives both prints the same date, so their runs can be compared exactly.
    setPrintClock([chosen] { return chosen; });

    // The first print, with no range, is the reference each later page is compared with.
    m_app.dispatchMenu(QStringLiteral("FilePrint"), nullptr);
    const QList<PdfPage> whole = printedPages();
    QCOMPARE(whole.size(), wholePrint);
    // Removing it lets the second print's file be read alone and its absence be checked.
    QFile::remove(m_pdf);

    m_services.printFromPage = from;
    m_services.printToPage = to;
    m_services.printCopies = copies;
    m_services.printCollate = collate;
    m_services.printReverse = reverse;
    QCOMPARE(m_app.dispatchMenu(QStringLiteral("FilePrint"), nullptr), std::optional(true));

    const QList<PdfPage> pages = printedPages();
    QCOMPARE(pageNumbers(pages), printed);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const int number = printed[i];
        const QList<PdfTextRun> &runs = pages[i].runs;
        // Two body lines, the label and the date; page 2, for example, holds "2a", "2b", "page 2"
        // and the date.
        QCOMPARE(runs.size(), 4);
        QCOMPARE(runs.front().text, QStringLiteral("%1a").arg(number));
        QCOMPARE(runs[3].text, dateTextOf(chosen));
        compareRuns(runs, whole[number - 1].runs);
        // Stops at the first failing page so one fault does not pile up a failure for every later
        // page.
        if (QTest::currentTestFailed())
            return;
    }
    if (printed.isEmpty())
        QVERIFY2(!QFile::exists(m_pdf), "no blank page");
    QCOMPARE(m_services.messages, message.isEmpty() ? QStringList() : QStringList{message});
}

void tst_printing::rangeCountsThePagesAsWrapped_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("printed");
    QTest::addColumn<QString>("message");

    QTest::newRow("3 to 3, the last page") << 3 << QList<int>{3} << QString();
    QTest::newRow("4 to 4, beyond the last page")
        << 4 << QList<int>{}
        << QStringLiteral("The help has only 3 pages, so nothing was printed.");
}

// Whether a range lies beyond the last page is decided on the pages as printed, with lines
// wrapped at the text block's width and not the page's.
void tst_printing::rangeCountsThePagesAsWrapped()
{
    QFETCH(int, from);
    QFETCH(QList<int>, printed);
    QFETCH(QString, message);

    // 85 letters of 6 points: wider than the text block's 492 points, narrower than the page's
    // 540. The 60 paragraphs take 120 lines, 3 pages; unwrapped they would take 2.
    QString html;
    for (int i = 0; i < 60; ++i) {
        html += QStringLiteral("<p style='margin:0; font-family:\"Liberation Mono\"; "
                               "font-size:10pt'>%1</p>")
                    .arg(QString(85, u'x'));
    }
    Help::instance()->EditField1->setHtml(html);
    const QDateTime chosen(QDate(2031, 3, 9), QTime(9, 5));
    setPrintClock([chosen] { return chosen; });
    m_app.dispatchMenu(QStringLiteral("FilePrint"), nullptr);
    const QList<PdfPage> whole = printedPages();
    // The boundary rows test nothing unless the reference print has exactly three pages.
    QCOMPARE(pageNumbers(whole), (QList<int>{1, 2, 3}));
    QFile::remove(m_pdf);

    m_services.printFromPage = from;
    // A range of one page, from and to both set to the row's number.
    m_services.printToPage = from;
    m_app.dispatchMenu(QStringLiteral("FilePrint"), nullptr);

    const QList<PdfPage> pages = printedPages();
    QCOMPARE(pageNumbers(pages), printed);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        compareRuns(pages[i].runs, whole[printed[i] - 1].runs);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(m_services.messages, message.isEmpty() ? QStringList() : QStringList{message});
}

void tst_printing::eachLineOnceAcrossPages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("html");
    QTest::addColumn<int>("items"); // numbered #1, #2, ... in the order they are written

    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines.append(QStringLiteral("#%1 is a line of a help text that runs over pages.").arg(i));
    QTest::newRow("a paragraph per line") << lines.join(u'\r') << false << 150;

    QStringList words;
    for (int i = 1; i <= 1500; ++i)
        words.append(QStringLiteral("#%1").arg(i));
    // Fifteen hundred words joined by spaces form one paragraph that must wrap inside and across
    // pages.
    QTest::newRow("one paragraph wrapped over pages") << words.join(u' ') << false << 1500;

    // Lines of uneven height, so the page breaks fall at uneven places.
    const int sizes[] = {8, 14, 23};
    QString sized;
    for (int i = 1; i <= 90; ++i) {
        sized +=
            QStringLiteral("<p style='margin:0; font-size:%1pt'>#%2 in a line of its own size</p>")
                .arg(sizes[i % 3])
                .arg(i);
    }
    QTest::newRow("paragraphs of several sizes") << sized << true << 90;
}

// Every line reaches the PDF once, also where a page breaks: nothing hidden outside the text
// block for a search or a screen reader to find twice, nothing lost between two pages.
void tst_printing::eachLineOnceAcrossPages()
{
    QFETCH(QString, text);
    QFETCH(bool, html);
    QFETCH(int, items);

    EditField *field = Help::instance()->EditField1;
    if (html)
        field->setHtml(text);
    else
        field->setText(text);
    m_app.dispatchMenu(QStringLiteral("FilePrint"), nullptr);

    const QList<PdfPage> pages = printedPages();
    QVERIFY(pages.size() >= 3);
    QList<int> printed;
    static const QRegularExpression item(QStringLiteral("#(\\d+)"));
    for (const PdfPage &page : pages) {
        // All but the footer, which is drawn last.
        for (qsizetype i = 0; i + 2 < page.runs.size(); ++i) {
            // Tags are gathered in run order and page order, so a line drawn twice or lost at a
            // break shows as a duplicate or a gap.
            for (auto it = item.globalMatch(page.runs[i].text); it.hasNext();)
                printed.append(it.next().captured(1).toInt());
        }
    }
    QList<int> expected(items);
    // The expected list is 1, 2, ... items, each tag once and in order.
    std::iota(expected.begin(), expected.end(), 1);
    QCOMPARE(printed, expected);
}

// The footers show the moment "Print Help" was chosen, however long the dialog stays open or the
// pages take: a clock that moves on at every reading, and a dialog that lasts two days.
void tst_printing::dateTextTakenAsTheCommandStarts()
{
    // 120 lines are enough to take the print over at least two pages.
    QStringList lines(120, QStringLiteral("A line of text."));
    Help::instance()->EditField1->setText(lines.join(u'\r'));
    const QDateTime chosen(QDate(2031, 3, 9), QTime(9, 5));
    QDateTime now = chosen;
    // Each reading returns the current value and then moves it on by a day, three hours and seven
    // minutes, so a second reading would give another date text.
    setPrintClock([&now] {
        const QDateTime read = now;
        now = now.addDays(1).addSecs(3 * 3600 + 7 * 60);
        return read;
    });
    // The default answer is kept so the print still goes to the PDF file.
    const auto confirm = m_services.onPrint;
    m_services.onPrint = [&](QPrinter &printer) {
        // Confirming the dialog moves the clock on by two more days, as if the dialog stayed open
        // that long.
        now = now.addDays(2).addSecs(5 * 3600 + 11 * 60);
        return confirm(printer);
    };
    m_app.dispatchMenu(QStringLiteral("FilePrint"), nullptr);

    const QList<PdfPage> pages = printedPages();
    QVERIFY(pages.size() >= 2);
    for (const PdfPage &page : pages)
        QCOMPARE(page.runs.back().text, dateTextOf(chosen));
}

void tst_printing::footerFontByPath_data()
{
    QTest::addColumn<bool>("setupStored");
    QTest::addColumn<int>("firstFooterSize");

    QTest::newRow("no stored setup: Courier 10 from page 1") << false << 10;
    // The application font's size, set to 13 in initTestCase.
    QTest::newRow("stored setup: the printer's defaults on page 1")
        << true << QApplication::font().pointSize();
}

void tst_printing::footerFontByPath()
{
    QFETCH(bool, setupStored);
    QFETCH(int, firstFooterSize);

    QStringList lines(120, QStringLiteral("A line of text."));
    Help::instance()->EditField1->setText(lines.join(u'\r'));
    if (setupStored) {
        QPrinter landscape;
        landscape.setOutputFormat(QPrinter::PdfFormat);
        landscape.setPageSize(QPageSize(QPageSize::Letter));
        landscape.setPageOrientation(QPageLayout::Landscape);
        // The stored setup is a landscape Letter PDF printer turned into the stored string form.
        prefModule::PageSetup = printerSetupString(landscape);
    }
    m_app.dispatchMenu(QStringLiteral("FilePrint"), nullptr);
    // Without a stored setup the print starts from a new QPrinter's orientation; with one, from
    // the stored landscape.
    QCOMPARE(m_seenLayout.orientation(),
             setupStored ? QPageLayout::Landscape : QPrinter().pageLayout().orientation());

    const QList<PdfPage> pages = printedPages();
    QVERIFY(pages.size() >= 2);
    QString labelFont;
    for (const PdfPage &page : pages) {
        const PdfTextRun &label = page.runs[page.runs.size() - 2];
        const PdfTextRun &date = page.runs.back();
        // Size and colour carry over from page to page; the footer sets only the family and
        // takes bold off.
        QCOMPARE(label.size, qreal(firstFooterSize));
        QCOMPARE(date.size, qreal(firstFooterSize));
        QVERIFY2(!label.font.contains(QLatin1String("Bold")), qPrintable(label.font));
        QCOMPARE(date.font, label.font);
        // The first page's label font is the reference each later page must match.
        if (labelFont.isEmpty())
            labelFont = label.font;
        QCOMPARE(label.font, labelFont);
        // The same 540 by 720 layout, whatever the paper.
        QCOMPARE(label.origin, QPointF(40, 720));
    }
}

void tst_printing::cancelledPrintPrintsNothing()
{
    // The dialog sets PDF output yet is cancelled, so a file would show the print went ahead
    // anyway.
    m_services.onPrint = [this](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdf);
        return false;
    };
    QCOMPARE(m_app.dispatchMenu(QStringLiteral("FilePrint"), nullptr), std::optional(true));
    QCOMPARE(m_services.printDialogs, 1);
    QVERIFY(!QFile::exists(m_pdf));
    QVERIFY(m_services.messages.isEmpty());
    // A cancelled print must not have opened the help window.
    QVERIFY2(!Help::openInstance(), "nothing to print, so no help window was needed");
}

void tst_printing::unwritableOutputIsReported()
{
    m_services.onPrint = [this](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The subdirectory does not exist, so the PDF cannot be written.
        printer.setOutputFileName(m_dir.filePath(QStringLiteral("missing/help.pdf")));
        return true;
    };
    QCOMPARE(m_app.dispatchMenu(QStringLiteral("FilePrint"), nullptr), std::optional(true));
    QCOMPARE(m_services.messages, QStringList{QStringLiteral("The help could not be printed.")});
}

void tst_printing::pageSetupKeepsTheConfirmedSetup()
{
    QList<int> dialogsAtNotice;
    // Notes how many page setup dialogs had been counted each time a message is shown.
    m_services.whileMessageShown = [&](const QString &) {
        dialogsAtNotice.append(m_services.pageSetupDialogs);
    };
    QPageLayout seenBySecondDialog;
    // The first dialog picks A5 landscape with uneven margins and is confirmed.
    m_services.onPageSetup = [](QPrinter &printer) {
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageMargins(QMarginsF(20, 15, 10, 5), QPageLayout::Millimeter);
        return true;
    };
    // FilePageSetup is expected to answer false, unlike FilePrint.
    QCOMPARE(m_app.dispatchMenu(QStringLiteral("FilePageSetup"), nullptr), std::optional(false));
    const QString confirmed = prefModule::PageSetup;
    QVERIFY(!confirmed.isEmpty());

    // The second dialog records what it was handed, changes paper and orientation, and is
    // cancelled.
    m_services.onPageSetup = [&](QPrinter &printer) {
        seenBySecondDialog = printer.pageLayout();
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Portrait);
        return false;
    };
    QCOMPARE(m_app.dispatchMenu(QStringLiteral("FilePageSetup"), nullptr), std::optional(false));

    QCOMPARE(m_services.messages, QStringList(2, QStringLiteral("Select Portrait Layout.")));
    // Counts of 0 and then 1 mean the notice is shown before each dialog is counted.
    QCOMPARE(dialogsAtNotice, (QList<int>{0, 1}));
    QCOMPARE(prefModule::PageSetup, confirmed);
    // The second dialog started from the confirmed A5 setup.
    QCOMPARE(seenBySecondDialog.pageSize().id(), QPageSize::A5);

    m_app.dispatchMenu(QStringLiteral("FilePrint"), nullptr);
    // The print starts from the confirmed setup, not from the cancelled one.
    QCOMPARE(m_seenLayout.pageSize().id(), QPageSize::A5);
    QCOMPARE(m_seenLayout.orientation(), QPageLayout::Landscape);
    QCOMPARE(m_seenLayout.margins(QPageLayout::Millimeter), QMarginsF(20, 15, 10, 5));
    QCOMPARE(printedPages().size(), 1);
    // The setup lives only in prefModule::PageSetup during the run.
    QVERIFY2(QDir(m_home.preferences()).isEmpty(), "the page setup is never written to disk");
}

void tst_printing::commandsDuringAPrintDoNothing()
{
    QStringList lines(120, QStringLiteral("A line of text."));
    Help::instance()->EditField1->setText(lines.join(u'\r'));
    // The page count is taken before the print so it can be compared once the window has been
    // closed.
    const int blocks = blocksOf(Help::instance()->EditField1);

    bool chosen = false;
    const auto confirm = m_services.onPrint;
    m_services.onPrint = [&](QPrinter &printer) {
        // Chosen by the person while the pages go out.
        if (m_services.printDialogs == 1) {
            // A zero timer fires when the event loop next turns, which happens while the pages go
            // out.
            QTimer::singleShot(0, &m_app, [&] {
                chosen = true;
                m_app.dispatchMenu(QStringLiteral("FilePrint"), nullptr);
                m_app.dispatchMenu(QStringLiteral("FilePageSetup"), nullptr);
                // The pages already laid out still go out.
                Help::instance()->close();
            });
        }
        return confirm(printer);
    };
    m_app.dispatchMenu(QStringLiteral("FilePrint"), nullptr);

    // Proves the timer fired during the print and not after it.
    QVERIFY(chosen);
    QCOMPARE(m_services.printDialogs, 1);
    QCOMPARE(m_services.pageSetupDialogs, 0);
    QVERIFY(m_services.messages.isEmpty());
    // Every page still goes out although the window was closed mid-print.
    QCOMPARE(printedPages().size(), blocks);
}

void tst_printing::helpWindowBarRunsTheSameCommands()
{
    Help *help = Help::instance();
    help->show();
    help->EditField1->setFocus();
    // Sent with the help window as the target; init's callback cancels the dialog, which is still
    // counted.
    QCOMPARE(m_app.dispatchMenu(QStringLiteral("FilePageSetup"), help), std::optional(false));
    QCOMPARE(m_app.dispatchMenu(QStringLiteral("FilePrint"), help), std::optional(true));
    QCOMPARE(m_services.pageSetupDialogs, 1);
    QCOMPARE(m_services.printDialogs, 1);
    // Same results as when the commands come from the application's menu.
    QCOMPARE(printedPages().size(), 1);
}

// Builds main with a QApplication and runs every private slot above as a test.
QTEST_MAIN(tst_printing)
#include "tst_printing.moc"
