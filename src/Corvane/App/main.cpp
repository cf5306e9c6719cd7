#include "Persistence/ModelContainerFactory.h"
#include "Platform/ComponentError.h"
#include "Platform/UserDefaults.h"

#include "CorvaneVersion.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

// Until the main window exists, starting the application opens the user's
// settings and the record store (creating it on first launch, migrating an
// older one) and reports its version. A store that cannot be opened is
// reported with its path and the process exits non-zero; the file is left as
// it is.
//
// Everything the libraries need is made here, once, and handed down through
// constructors; no library reaches for a process-wide instance.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));

    Corvane::UserDefaults userDefaults(Corvane::UserDefaults::defaultFilePath());

    try {
        const auto container = Corvane::ModelContainerFactory::makePersistentContainer();
    } catch (const Corvane::CorvaneError &error) {
        QTextStream(stderr) << "Corvane cannot open its library: " << error.message() << '\n';
        return 1;
    } catch (const std::exception &error) {
        QTextStream(stderr) << "Corvane cannot open its library: " << error.what() << '\n';
        return 1;
    }

    QTextStream(stdout) << "Corvane " << QCoreApplication::applicationVersion() << '\n';
    return 0;
}
