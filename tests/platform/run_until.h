#pragma once
// test::runUntil for the desktop-service tests.
#include "support/async_runner.h"
