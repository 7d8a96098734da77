// The GUI application of the program. An exception that escapes an event
// handler is shown to the user in an error box and the program goes on, as
// the message loop of a desktop program should; Report is also the form in
// which errors that escape start-up are shown.
#pragma once

#include <QApplication>

#include <exception>

class TCatalogApplication : public QApplication {
    Q_OBJECT

public:
    TCatalogApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows the error in an error box and on the standard error stream.
    static void Report(const std::exception_ptr &error);
};
