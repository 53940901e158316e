interface App {
  favorites: ReturnType<typeof LumaquillPersonalWordbookController.create>;
  favoriteTabs: ReturnType<typeof import('./tabs.js').createFavoriteTabs>;
}
