interface App {
  appendices: ReturnType<typeof LumaquillCommonAppendices.create>;
  sourceMaterials: ReturnType<typeof LumaquillBookSourceMaterials.create>;
}
