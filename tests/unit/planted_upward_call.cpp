// A call up the layers through a declaration written by hand, as a layer's own file could make
// it: linked into the probe of a library below the callee's, it must fail to build
// (layer_probe_test.cmake).
void KORVAL_PLANTED_CALLEE();

void PlantedUpwardCall() {
    KORVAL_PLANTED_CALLEE();
}
