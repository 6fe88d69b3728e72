// The accessory name table of the device-option auto-configuration (data/models/
// accessory_names.txt, built in): the names each matching step tries, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The names of a group; empty for a group the table does not have.
const std::vector<std::string>& AccessoryNames(std::string_view group);

// The table's lines read from text: GROUP, a tab, NAME; comment lines start with '#'. False, with
// the line's number in error, for a line without a tab, an empty group or name, or a name longer
// than a tray record holds.
bool ParseAccessoryNames(std::string_view text, std::vector<std::pair<std::string, std::string>>& out,
                         std::string& error);
