// The title and instructions screens, then the speed gauge.
#pragma once

int ShowOpeningScreens(bool skipIntro);
