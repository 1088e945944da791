// A fresh headless screen for tests that draw.
#pragma once

#include "platform/graphics.h"
#include "platform/headless/headless_backend.h"

struct HeadlessScreen {
    HeadlessBackend backend;
    explicit HeadlessScreen(TimeOfDay start = {12, 0, 0, 0}) : backend(start) {
        SetBackend(&backend);
        int driver = 3;
        int mode = 2;
        InitGraph(driver, mode, "");
    }
};
