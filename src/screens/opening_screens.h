// The title and instructions screens, then the speed gauge.
#pragma once

enum class Intro { Show, Skip };

int ShowOpeningScreens(Intro skipIntro);
