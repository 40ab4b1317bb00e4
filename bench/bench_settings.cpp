// Speed of the settings file at start and close, on files far larger than
// any the program writes: reading the style (as at start) and storing it (as
// at close), against `wc -l` counting the lines of the same file, in the same
// run. Each file is measured in RUNS rounds (5 by default); the medians are
// printed with their ratios, and the read against a budget of 500 ms. The
// exit status is 1 only when a result is wrong.
//
//   build/bench/bench_settings [FOLDER]     (files are made in FOLDER, /tmp by default)
#include "settings/Settings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Shape
{
    const char *what;
    QByteArray before; // the file before "STYLE=Light\n"
    QByteArray after;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The peer: `wc -l FILE`, which looks at every byte and counts the lines;
// its count must be the file's.
bool countLines(const QString &file, qsizetype expected)
{
    QProcess wc;
    wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), file});
    return wc.waitForFinished(-1) && wc.exitCode() == 0
        && wc.readAllStandardOutput().split(' ').value(0).toLongLong() == expected;
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray folder = argc > 1 ? QByteArray(argv[1]) : QByteArray("/tmp");
    const int runs = std::max(1, std::getenv("RUNS") ? std::atoi(std::getenv("RUNS")) : 5);
    const auto lines = [](const char *line, qsizetype bytes) {
        return QByteArray(line).repeated(bytes / qsizetype(std::strlen(line)));
    };
    const qsizetype mb100 = 100 * 1000 * 1000;
    const Shape shapes[] = {
        {"10 MB, 2.5 million short lines before the section", "[OTHER]\n" + lines("k=v\n", 10000000) + "[FORM]\n", {}},
        {"100 MB of short lines before the section", "[OTHER]\n" + lines("k=v\n", mb100) + "[FORM]\n", {}},
        {"100 MB of short lines in the section", "[FORM]\n" + lines("k=v\n", mb100), {}},
        {"100 MB of blank lines in the section", "[FORM]\n" + lines("\n", mb100), {}},
        {"100 MB of section headers", lines("[a]\n", mb100) + "[FORM]\n", {}},
        // The worst: every line may be the one looked for and is read alone.
        {"100 MB of headers that start as the section's", lines("[F]\n", mb100) + "[FORM]\n", {}},
        {"100 MB of keys that start as the key in the section", "[FORM]\n" + lines("S=1\n", mb100), {}},
    };

    const QString file = QString::fromLocal8Bit(folder + "/quorvex-bench-settings.ini");
    const QByteArray name = QFile::encodeName(file);
    std::printf("%-52s %10s %10s %10s %8s %8s\n", "file", "wc -l ms", "read ms", "write ms", "read/wc", "write/wc");
    bool withinBudget = true;
    for (const Shape &shape : shapes) {
        const QByteArray content = shape.before + "STYLE=Light\n" + shape.after;
        std::vector<double> peers, reads, writes;
        for (int run = 0; run < runs; ++run) {
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(content) != content.size()) {
                std::fprintf(stderr, "cannot write %s\n", name.constData());
                return 1;
            }
            out.close();
            QElapsedTimer timer;
            timer.start();
            if (!countLines(file, content.count('\n'))) {
                std::fprintf(stderr, "wc -l did not count the lines of %s\n", name.constData());
                return 1;
            }
            peers.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            const QString style = Settings::readStyle(file, QString());
            reads.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            const bool written = Settings::writeStyle(file, run % 2 ? QStringLiteral("Light") : QStringLiteral("Luna"));
            writes.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (style != QStringLiteral("Light") || !written) {
                std::fprintf(stderr, "%s: read \"%s\", written %d\n", shape.what, qPrintable(style), written);
                return 1;
            }
        }
        const double peer = median(peers);
        const double read = median(reads);
        const double write = median(writes);
        withinBudget = withinBudget && read <= 500;
        std::printf("%-52s %10.1f %10.1f %10.1f %8.2f %8.2f\n", shape.what, peer, read, write, read / peer,
                    write / peer);
    }
    QFile::remove(file);
    std::printf("read within 500 ms everywhere: %s\n", withinBudget ? "yes" : "no");
    return 0;
}
