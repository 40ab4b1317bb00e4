#include "support/FakeShell.h"
