interface App {
  wordNotes: ReturnType<typeof LumaquillWordNoteController.create>;
}
