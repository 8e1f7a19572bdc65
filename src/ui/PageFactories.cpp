#include "ui/PageFactories.h"

// Out of line so each interface's vtable lives in one object file.
PageHost::~PageHost() = default;
LibraryPage::~LibraryPage() = default;
AccountPages::~AccountPages() = default;
DeveloperPage::~DeveloperPage() = default;
