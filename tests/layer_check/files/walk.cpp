// The engine's order: files sit below rules.
#include <string>

#include "files/file_system.h"
#include "rules/rule_table.h"
