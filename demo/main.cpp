#include "SimHost.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SimHost host;
    QLabel window(QStringLiteral("WideDataView"));
    window.resize(1600, 900);
    window.show();
    return app.exec();
}
