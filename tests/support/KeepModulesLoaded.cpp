// Linked into the test programs of the sanitizer build only. The GL driver, the sound and
// controller back ends are libraries loaded at run time; once they are unloaded, what they
// still held reads as leaked memory of an unknown module. Keeping them loaded lets the leak
// check see them, and it then finds nothing of ours.
extern "C" int dlclose(void* /*handle*/) { return 0; }
