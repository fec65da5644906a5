#pragma once

// Database files damaged the way a failing disk or an interrupted copy leaves them.

#include <QString>

namespace tktest {

// The size of the file's pages, from its header; 0 when it has none.
int pageSize(const QString& file);
// The page (counted from 1) that a query of one row and column names, run on the file read only (its
// schema, or the pages SQLite's dbstat lists); 0 when it names none.
int pageOf(const QString& file, const QString& query);
// Overwrites `count` pages from `first` (counted from 1) with noise; false when the file is shorter.
bool overwritePages(const QString& file, int first, int count);
// Cuts the file to its first `size` bytes.
bool truncateFile(const QString& file, qint64 size);

} // namespace tktest
