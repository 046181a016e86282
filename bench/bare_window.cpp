// The floor of the startup benchmark: a Qt Widgets window of the launcher's
// size with nothing in it, shown as soon as the application object exists.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(718, 380);
    window.show();
    return application.exec();
}
