/*
 * Routes the program's message boxes, beeps, link opening and print dialogs through one
 * replaceable Services object. The free functions MsgBox, Beep and ShowURL call whichever object
 * install last set. SystemServices answers with Qt's real boxes, print dialogs and desktop
 * services. Passing null to install returns to it, so a test can put in its own object and later
 * restore the real one.
 */
#include "framework/services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

namespace {

class SystemServices final : public Services
{
public:
    void msgBox(const QString &text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                        QMessageBox::Ok);
        box.exec();
    }

    void beep() override { QApplication::beep(); }

    bool showURL(const QString &address) override
    {
        // StrictMode keeps a malformed address invalid instead of tolerantly correcting it into
        // some other link.
        return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
    }

    Choice messageDialog(const MessageDialog &dialog) override
    {
        QMessageBox box(dialog.icon, dialog.title, dialog.message);
        box.setInformativeText(dialog.explanation);
        // The texts may come from outside (the update manifest): show them as written, never
        // as markup with links that the box would open.
        box.setTextFormat(Qt::PlainText);
        for (QLabel *label : box.findChildren<QLabel *>())
            label->setTextFormat(Qt::PlainText);
        // With no caption, the standard Ok button takes the action's place. In both cases it
        // becomes the default button, and only a click on it yields Action.
        QAbstractButton *action =
            dialog.actionCaption.isEmpty()
                ? box.addButton(QMessageBox::Ok)
                : box.addButton(dialog.actionCaption, QMessageBox::AcceptRole);
        QAbstractButton *cancel = nullptr;
        if (dialog.cancelVisible) {
            cancel = dialog.cancelCaption.isEmpty()
                         ? box.addButton(QMessageBox::Cancel)
                         : box.addButton(dialog.cancelCaption, QMessageBox::RejectRole);
        }
        QAbstractButton *alternate = nullptr;
        if (dialog.alternateVisible)
            alternate = box.addButton(dialog.alternateCaption, QMessageBox::ActionRole);
        // Both addButton overloads create QPushButtons, so this cast finds the button.
        box.setDefaultButton(qobject_cast<QPushButton *>(action));
        if (cancel)
            box.setEscapeButton(cancel);
        box.exec();
        if (alternate && box.clickedButton() == alternate)
            return Choice::Alternate;
        if (box.clickedButton() == action)
            return Choice::Action;
        // Any other way of closing the box counts as Cancel, the cancel button included.
        return Choice::Cancel;
    }

    bool pageSetupDialog(QPrinter &printer) override
    {
        QPageSetupDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    }

    bool printDialog(QPrinter &printer) override
    {
        QPrintDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    }
};

// Lives for the whole run. The current pointer starts at it, so calls work before any install.
SystemServices s_system;
Services *s_current = &s_system;

} // namespace

Services &Services::current()
{
    return *s_current;
}

void Services::install(Services *services)
{
    // Null restores the system services, so s_current never becomes null.
    s_current = services ? services : &s_system;
}

void MsgBox(const QString &text)
{
    Services::current().msgBox(text);
}

void Beep()
{
    Services::current().beep();
}

void ShowURL(const QString &address)
{
    // Without a browser or mail program the request would otherwise pass unnoticed.
    if (!Services::current().showURL(address))
        Beep();
}
