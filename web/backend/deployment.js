export { default } from '../../config/deployment.json';
