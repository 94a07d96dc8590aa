/*
 * Records each service call in calls and in its own list or counter, and answers from the fields a
 * test sets. When realBoxes is on, boxes are passed on to the system services. The constructor
 * installs null first, so Services::current() yields the system object to keep in m_system, then
 * installs itself. The destructor restores the system object, not whatever was current before.
 */
#include "tests/support/recordingservices.h"

#include <QPrinter>

RecordingServices::RecordingServices()
{
    Services::install(nullptr);
    m_system = &Services::current();
    Services::install(this);
}

RecordingServices::~RecordingServices()
{
    Services::install(nullptr);
}

void RecordingServices::msgBox(const QString &text)
{
    calls.append(QStringLiteral("msgBox ") + text);
    messages.append(text);
    if (whileMessageShown)
        whileMessageShown(text);
    if (realBoxes)
        m_system->msgBox(text);
}

void RecordingServices::beep()
{
    calls.append(QStringLiteral("beep"));
    ++beeps;
}

bool RecordingServices::showURL(const QString &address)
{
    calls.append(QStringLiteral("showURL ") + address);
    urls.append(address);
    return launches;
}

Services::Choice RecordingServices::messageDialog(const MessageDialog &dialog)
{
    calls.append(QStringLiteral("messageDialog ") + dialog.title);
    dialogs.append(dialog);
    // With realBoxes on, the real box's answer is returned and dialogChoice is ignored.
    return realBoxes ? m_system->messageDialog(dialog) : dialogChoice;
}

bool RecordingServices::pageSetupDialog(QPrinter &printer)
{
    calls.append(QStringLiteral("pageSetupDialog"));
    ++pageSetupDialogs;
    return onPageSetup(printer);
}

bool RecordingServices::printDialog(QPrinter &printer)
{
    calls.append(QStringLiteral("printDialog"));
    ++printDialogs;
    if (!onPrint(printer))
        return false;
    if (printFromPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        // A "to" below "from" prints just the from page: from 3 to 1 prints page 3 alone.
        printer.setFromTo(printFromPage, qMax(printFromPage, printToPage));
    }
    if (printCopies)
        printer.setCopyCount(*printCopies);
    if (printCollate)
        printer.setCollateCopies(*printCollate);
    if (printReverse)
        printer.setPageOrder(*printReverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    return true;
}

void RecordingServices::clear()
{
    calls.clear();
    messages.clear();
    beeps = 0;
    urls.clear();
    dialogs.clear();
    pageSetupDialogs = 0;
    printDialogs = 0;
    // Resets launches and realBoxes, but leaves dialogChoice, onPageSetup, onPrint and
    // whileMessageShown as the test last set them.
    launches = true;
    realBoxes = false;
    printFromPage = 0;
    printToPage = 0;
    printCopies.reset();
    printCollate.reset();
    printReverse.reset();
}
