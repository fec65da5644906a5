/*
 * Moves a finished file over its destination with std::filesystem::rename and turns any failure
 * into a Czech DatabaseError naming the destination and the system's message.
 */
#include "Files.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <system_error>

namespace tk {

void replaceFile(const QString& from, const QString& to) {
    // std::filesystem::rename replaces an existing file atomically; QFile::rename refuses to.
    std::error_code error;
    // The error_code overload reports a failure through `error` instead of throwing
    // filesystem_error.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), error);
    if (error)
        throw DatabaseError(
            QStringLiteral("Soubor %1 nelze zapsat: %2")
                .arg(QDir::toNativeSeparators(to), QString::fromLocal8Bit(error.message().c_str())));
}

} // namespace tk
