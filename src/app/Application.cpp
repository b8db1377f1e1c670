// The start of the desktop application.
#include "app/Application.h"

#include "app/MainWindow.h"
#include "output/RunLog.h"

#include <QApplication>
#include <QTimer>

namespace slidecaster {

void SetApplicationNames()
{
    QCoreApplication::setOrganizationName("Fenwix");
    QCoreApplication::setApplicationName("Slidecaster");
}

int RunApplication(int argc, char** argv)
{
    QApplication application(argc, argv);
    SetApplicationNames();
    WriteLog("Software start!");
    MainWindow window;
    window.show();
    const QStringList arguments = QCoreApplication::arguments();
    QTimer::singleShot(0, &window, [&window, arguments] {
        window.ShowStartupTip();
        if (arguments.size() > 1)
            window.OpenProjectFile(arguments.at(1));
    });
    return QApplication::exec();
}

} // namespace slidecaster
