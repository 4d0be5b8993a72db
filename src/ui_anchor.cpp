// Keeps the UI library non-empty while its folders are still being filled.
namespace mv4820::ui { int anchor() { return 0; } }
