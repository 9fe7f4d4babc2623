#pragma once
// Engine classes the game's headers point at. The sources include the real
// headers; the game's headers only need the names.

namespace lb {
class GameObject;
class Transform;
class Scene;
class Text;
class Image;
class Slider;
class Button;
class Sprite;
class Animation;
class Animator;
struct AnimationClip;
class AudioClip;
class AudioSource;
class NavMeshAgent;
class CharacterController;
class Camera;
class Collider;
struct Template;
}  // namespace lb
