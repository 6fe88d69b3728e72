// QVPT31RT: a library that holds only text tables in the PDF module's numbering, so that the
// tests can read a language's own texts beside the English fall-back.
