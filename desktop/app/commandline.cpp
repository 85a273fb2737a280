// SPDX-License-Identifier: MIT
#include "desktop/app/commandline.h"

#include "rules/bank/bankfingerprint.h"
#include "rules/common/version.h"
#include "system/console/consoletext.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>

#include <utility>
#include <vector>

namespace {

constexpr int kExitUsage = 2;

// The options Qt 6 reads from the command line itself (QCoreApplication,
// QGuiApplication, QApplication and the X11 platform plugin) and removes from
// argv: a session manager, for one, restarts the program with -session.
struct QtOption {
    const char* name;
    const char* valueName; // nullptr for a switch
    bool alsoWithEquals;   // Qt reads -name=value too
    const char* description;
};
constexpr QtOption kQtOptions[] = {
    {"platform", "имя[:параметры]", false, "Модуль платформы Qt: xcb, wayland, offscreen..."},
    {"platformpluginpath", "каталог", false, "Каталог модулей платформы Qt."},
    {"platformtheme", "тема", false, "Тема платформы Qt."},
    {"plugin", "модуль", false, "Загрузить ещё один модуль Qt."},
    {"qwindowgeometry", "геометрия", false, "Размер и место первого окна."},
    {"qwindowtitle", "заголовок", false, "Заголовок первого окна."},
    {"qwindowicon", "значок", false, "Значок окон."},
    {"reverse", nullptr, false, "Окна справа налево."},
    {"session", "сеанс", false, "Сеанс, который восстанавливает диспетчер сеансов."},
    {"style", "стиль", true, "Стиль элементов Qt."},
    {"stylesheet", "файл", true, "Таблица стилей Qt."},
    {"widgetcount", nullptr, false, "В конце сообщить число элементов окон."},
    {"qmljsdebugger", "параметры", true, "Отладчик QML."},
    {"display", "дисплей", false, "X11: дисплей X."},
    {"geometry", "геометрия", false, "X11: то же, что -qwindowgeometry."},
    {"title", "заголовок", false, "X11: то же, что -qwindowtitle."},
    {"icon", "значок", false, "X11: то же, что -qwindowicon."},
    {"name", "имя", false, "X11: имя экземпляра в классе окна."},
    {"visual", "номер", false, "X11: визуал X."},
    {"nograb", nullptr, false, "X11: не захватывать мышь и клавиатуру."},
    {"dograb", nullptr, false, "X11: захватывать их и под отладчиком."},
};

// Qt's parser writes its headings and messages in English unless Qt's own
// catalogue is loaded, which the program does not ship; it speaks Russian.
class ParserTexts : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        static const std::pair<const char*, const char*> kTexts[] = {
            {"Usage: %1", "Использование: %1"},
            {"[options]", "[параметры]"},
            {"Options:", "Параметры:"},
            {"Missing value after '%1'.", "Нет значения после «%1»."},
            {"Unexpected value after '%1'.", "Лишнее значение после «%1»."},
        };
        if (qstrcmp(context, "QCommandLineParser") != 0)
            return {};
        for (const auto& [english, russian] : kTexts) {
            if (qstrcmp(sourceText, english) == 0)
                return QString::fromUtf8(russian);
        }
        return {};
    }
};

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Показать эту справку.")};
    QCommandLineOption helpAll{QStringLiteral("help-all"),
                               QStringLiteral("Показать справку и параметры Qt.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Показать версию программы.")};

    // The Qt options are read in any case; the help lists them only when asked.
    explicit Parser(bool listQtOptions) {
        // -platform is one option, as Qt reads it, not -p -l -a...
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(QStringLiteral(
            "Тест из 75 вопросов для кандидатов в модераторы. Без параметров открывает\n"
            "окно «Вход»; страницу теста пишет в файл tester.html текущего каталога.\n"
            "Параметры Qt (-platform, -style, -display и другие) передаются Qt;\n"
            "их список выводит --help-all. Подробнее: man kervistest."));
        parser.addOptions({help, helpAll, version});
        for (const QtOption& qt : kQtOptions) {
            QCommandLineOption option(QString::fromLatin1(qt.name),
                                      QString::fromUtf8(qt.description));
            if (qt.valueName != nullptr)
                option.setValueName(QString::fromUtf8(qt.valueName));
            if (!listQtOptions)
                option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }
};

// Qt reads -platform offscreen but not -platform=offscreen, which would be lost
// without a word: such an argument is refused.
QString equalsFormQtIgnores(const QStringList& arguments) {
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1Char('-')) || !argument.contains(QLatin1Char('=')))
            continue;
        QString name = argument.left(argument.indexOf(QLatin1Char('=')));
        name.remove(0, name.startsWith(QLatin1String("--")) ? 2 : 1);
        for (const QtOption& qt : kQtOptions) {
            if (name == QLatin1String(qt.name) && qt.valueName != nullptr && !qt.alsoWithEquals)
                return argument;
        }
    }
    return {};
}

// Qt names an unknown option without its dashes ("bogus" for --bogus), which
// hides which of -x and --x was typed: the refusal names each as typed, up to
// a "=" and its value. Empty when none of them is unknown.
QString unknownOptionsAsTyped(const QStringList& arguments, const QStringList& unknownNames) {
    QStringList typed;
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
            continue;
        const QString option = argument.section(QLatin1Char('='), 0, 0);
        const QString name = option.mid(option.startsWith(QLatin1String("--")) ? 2 : 1);
        if (unknownNames.contains(name) && !typed.contains(option))
            typed << option;
    }
    if (typed.isEmpty())
        return {};
    if (typed.size() == 1)
        return QStringLiteral("Неизвестный параметр «%1».").arg(typed.constFirst());
    return QStringLiteral("Неизвестные параметры: «%1».").arg(typed.join(QStringLiteral("», «")));
}

int refuse(const QString& message) {
    consoletext::show(consoletext::Stream::Error,
                      "kervistest: " + message.toStdString() + "\nСправка: kervistest --help\n");
    return kExitUsage;
}

} // namespace

std::optional<int> handleCommandLine(int argc, char** argv) {
    // Started without arguments, as from the menu: nothing to read, nothing spent.
    if (argc <= 1)
        return std::nullopt;

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The parser takes the program's name and its texts from an application
    // object. This one lives only while the arguments are read, on a copy of argv,
    // since it removes the options it knows.
    int readerArgc = argc;
    std::vector<char*> readerArgv(argv, argv + argc);
    readerArgv.push_back(nullptr);
    const QCoreApplication reader(readerArgc, readerArgv.data());
    ParserTexts texts;
    QCoreApplication::installTranslator(&texts);

    Parser parsed(false);
    QCommandLineParser& parser = parsed.parser;
    if (!parser.parse(arguments)) {
        const QString unknown = unknownOptionsAsTyped(arguments, parser.unknownOptionNames());
        return refuse(unknown.isEmpty() ? parser.errorText() : unknown);
    }
    if (const QString ignored = equalsFormQtIgnores(arguments); !ignored.isEmpty())
        return refuse(
            QStringLiteral("значение параметра Qt пишется через пробел, не «%1».").arg(ignored));
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("лишний аргумент «%1»: программа не открывает файлов.")
                          .arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(parsed.helpAll)) {
        consoletext::show(consoletext::Stream::Output,
                          Parser(true).parser.helpText().toStdString());
        return 0;
    }
    if (parser.isSet(parsed.help)) {
        consoletext::show(consoletext::Stream::Output, parser.helpText().toStdString());
        return 0;
    }
    if (parser.isSet(parsed.version)) {
        // The bank's fingerprint tells a curator whether a testee's build has
        // the same questions: a result code names questions by their place.
        const QString line =
            QStringLiteral("Kervistest %1, вопросы %2\n")
                .arg(QLatin1String(kProgramVersion), QLatin1String(kQuestionBankFingerprint));
        consoletext::show(consoletext::Stream::Output, line.toStdString());
        return 0;
    }
    return std::nullopt;
}
