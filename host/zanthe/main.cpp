// zanthe: the host executable. It owns the process and the window and hands the
// library everything else.

#include "core/errors/user_error.h"
#include "core/project/project_context_service.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

namespace {

QCoro::Task<> startApplication(QWidget* window) {
    zanthe::project::ProjectContextService context;
    try {
        const zanthe::project::ProjectPaths paths = co_await context.resolve();
        window->setWindowTitle(QStringLiteral("Zanthe — %1").arg(paths.root()));
        window->resize(1080, 700);
        window->show();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QStringLiteral("Zanthe"), zanthe::describeError(error));
        QApplication::exit(1);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zanthe"));
    QApplication::setApplicationVersion(QStringLiteral(ZANTHE_VERSION));
    QLabel window(QStringLiteral("Zanthe"));
    window.setAlignment(Qt::AlignCenter);
    QTimer::singleShot(0, &app, [&window] { startApplication(&window); });
    return app.exec();
}
