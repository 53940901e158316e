interface App {
  feedback: ReturnType<typeof LumaquillWordFeedbackController.create>;
  corrections: ReturnType<typeof LumaquillWordCorrectionController.create>;
}
