shell.notification = {
  isPermissionGranted: () => shell.invoke('shell:notification/is_permission_granted'),
  requestPermission: () => shell.invoke('shell:notification/request_permission'),
  sendNotification: ({ title, body }) => shell.invoke('shell:notification/notify', { title, body }),
};
