// The machine's store: one SQLite database, <Config().root>/store.db, that holds the registry
// and the spooler's records for every process. Each process keeps one connection, opened on
// first use and re-opened when Config().root changes.
#pragma once

#include <string>

namespace qv::platform {

// The Linux path of the store's database file for the current root.
std::string StoreFile();

// Closes this process's connection (it re-opens on next use); for hosts and tests that remove
// or replace a root folder.
void CloseStore();

}  // namespace qv::platform
