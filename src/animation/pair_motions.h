// The three pair motions every shuffle move is built from.
#pragma once

void SplitPair(int riser, int sinker, int step);
void CrossPair(int upperFrom, int lowerFrom, int step);
void JoinPair(int upperSlot, int lowerSlot, int step);
