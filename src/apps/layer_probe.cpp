// The main of the layer probes (cmake/layer-probes.cmake): a probe is there to link, never to run.
int main() {
    return 0;
}
