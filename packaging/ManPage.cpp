// Writes the manual page of the program from the usage that `--help` prints, at build time:
//   bw_manpage <program name> <date> <output file>
#include "automation/UCmdLineUsage.h"

#include <QFile>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bw_manpage PROGRAM DATE OUTPUT\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "bw_manpage: cannot write %s\n", argv[3]);
        return 1;
    }
    const QByteArray page =
        UCmdLineUsage::ManPage(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])).toUtf8();
    if (file.write(page) != page.size()) {
        std::fprintf(stderr, "bw_manpage: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
