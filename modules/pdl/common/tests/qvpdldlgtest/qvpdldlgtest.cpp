// A module that only carries resources: the settings dialog template of the dialog base's
// tests, read from the file as an output module's own templates are.
extern "C" [[gnu::visibility("default")]] int QvPdlDlgTestAnswer() { return 500; }
