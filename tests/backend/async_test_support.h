#pragma once
// test::start / test::finish / test::drain for backend tests.
#include "support/async_runner.h"
