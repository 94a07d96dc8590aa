#include "app/app.h"
#include "framework/editfield.h"
#include "message/window1.h"
#include "tests/support/recordingservices.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

// The program's run in brief, in a process of its own for tests that set the process up the way
// a shell would (its limits, its signals): the application object started as the program starts
// it, a message and a secret typed once the main window shows, "Save Message" pressed, then Quit.
// Prints the text of each message box on a line of its own; the exit status is the program's.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrelo"));
    RecordingServices person;
    App app;
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, &app, [&] {
        Window1 *window = Window1::openInstance();
        if (!window || !window->isVisible())
            return;
        hand.stop();
        window->InnocentText->setText(QStringLiteral("Meet me at the old oak tree after school."));
        window->SecretText->setText(QStringLiteral("The password is pancakes"));
        window->SavePNG->click();
        app.Quit();
    });
    hand.start(10);
    const int status = app.run();
    for (const QString &text : person.messages)
        std::printf("%s\n", qPrintable(text));
    return status;
}
