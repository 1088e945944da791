// The standard streams of a native program, made safe before anything else opens a file.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that was closed, so no file or connection
// the program opens later (the display's, say) takes its place and receives the game's text;
// and ignores SIGPIPE, so output into a closed pipe fails as a write instead of ending the game.
void PrepareStandardStreams();
