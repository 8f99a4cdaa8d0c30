// The peer of the start-up benchmark: a bare Qt 6 main window of the
// program's size with a menu bar of four menus, and nothing else.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Bare Qt window");
    const char* const menus[] = {"File", "Tools", "Demo", "Help"};
    for (const char* menu : menus)
        window.menuBar()->addMenu(menu)->addAction("Item");
    window.setCentralWidget(new QWidget);
    window.resize(1016, 641 + window.menuBar()->sizeHint().height());
    window.show();
    return application.exec();
}
